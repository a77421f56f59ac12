#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/Layer.hpp"

namespace vqmap {

class Bitmap;
class BitmapData;
class DataProvider;
class Feature;
class Renderer;

// A layer that paints the geometry buffers of any number of data providers into one
// screen-sized image: for large read-only data (Shapefiles, KML, GML, WFS replies). Providers
// are drawn in list order, later ones over earlier ones, each geometry in the style the renderer
// chooses; only the geometries the providers' quad trees find in the view are drawn.
//
// The layer's origin is the centre of the view, where the image's centre lies after a redraw.
// During pans and pinches the image is only shifted and scaled; the vector drawing is redone on
// the refresh after the gesture. The layer takes no pointer input.
//
// The image has the stage's device pixels (view pixels x its device pixel ratio) and is shown at
// 1 / ratio, so lines and fills are as sharp as the screen; a change of the ratio makes it anew.
class DrawingLayer : public Layer {
public:
    // The Layer base reads its options, then the renderer (Renderer::create: "renderer" and the
    // style's line, fill and symbol keys).
    explicit DrawingLayer(std::string id, OptionRecord* options = nullptr);
    ~DrawingLayer() override;

    // Stores the space, opens every provider in the space's reference system, then resize.
    void initialize(std::shared_ptr<Space> space) override;
    // Only with a view of at least one pixel each way: a new transparent image of the view's
    // whole pixels times the stage's device pixel ratio (the image node made on first use),
    // hidden until the redraw that follows.
    void resize() override;
    // Appends the provider and opens it in the space's reference system (at initialize when the
    // layer has no space yet). It shows from the next redraw. A provider already here stays once.
    void addProvider(const std::shared_ptr<DataProvider>& provider);
    void addProviders(const std::vector<std::shared_ptr<DataProvider>>& providers);
    // Takes the provider out of the list and closes it; one that is not here is left alone.
    void removeProvider(const std::shared_ptr<DataProvider>& provider);

    void refresh() override;
    // Draws what the providers have in the view into the image, from scratch, and shows it at
    // scale 1 / ratio centred on the layer's origin: each provider's geometries in the order its quad
    // tree finds them, through the renderer (Renderer::renderAll); writes "drawCanvas: <seconds>"
    // to the DevLog. Nothing before the first sized resize.
    void redraw() override;
    // What lies under the point (map units) for each open provider in order, one pixel's worth of
    // map units serving as tolerance (DataProvider::query).
    std::vector<std::shared_ptr<Feature>> queryByPoint(const Coord& coord) const;
    // The union of the providers' extents; (+inf, +inf, -inf, -inf) without providers.
    Extent getExtent() const;

    // The image scales about the point (layer pixels): x' = p + (x - p) * factor.
    void doZoom(Point point, double factor) override;
    void doMove(double dx, double dy) override;
    // Drops the canvas, the image node and the image; providers stay as they are.
    void destroy() override;

    const std::vector<std::shared_ptr<DataProvider>>& getProviders() const { return providers_; }
    const std::shared_ptr<Renderer>& getRenderer() const { return renderer_; }
    void setRenderer(std::shared_ptr<Renderer> renderer);
    // The vector shape the geometries are drawn on before they are copied into the image; never
    // shown, and emptied again once copied.
    const std::shared_ptr<DisplayNode>& getCanvas() const { return canvas_; }
    // Null before the first sized resize and after destroy.
    const std::shared_ptr<Bitmap>& getBitmap() const { return bitmap_; }
    const std::shared_ptr<BitmapData>& getBitdata() const { return bitdata_; }

private:
    void onPixelRatioChange(Event& event);

    std::vector<std::shared_ptr<DataProvider>> providers_;
    std::shared_ptr<Renderer> renderer_;
    std::shared_ptr<DisplayNode> canvas_;
    std::shared_ptr<Bitmap> bitmap_;
    std::shared_ptr<BitmapData> bitdata_;
    std::vector<std::int32_t> found_;  // the search result of a redraw, reused
    double ratio_ = 1;                 // the image's pixels per view pixel
};

}  // namespace vqmap

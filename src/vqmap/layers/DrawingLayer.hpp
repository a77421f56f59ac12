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
class Job;
class Renderer;
class Timer;

// A layer that paints the geometry buffers of any number of data providers into one
// screen-sized image: for large read-only data (Shapefiles, KML, GML, WFS replies). Providers
// are drawn in list order, later ones over earlier ones, each geometry in the style the renderer
// chooses; only the geometries the providers' quad trees find in the view are drawn.
//
// The layer's origin is the centre of the view, where the image's centre lies after a redraw.
// During pans and pinches the image is only shifted and scaled; the vector drawing is redone on
// the refresh after the gesture. The layer takes no pointer input.
//
// A redraw draws on the worker pool, never on the UI thread: it takes a snapshot of what is in
// view (DrawingSnapshot: the open buffers, the indexes found, the styles resolved) and the current
// image stays on screen, moved and scaled with the view, until the new one arrives on the UI
// thread; the new image then fades in over the old one (FADE_STEPS steps of FADE_STEP_MS), which
// goes once the fade ends. A newer redraw cancels the older one, whose image never shows. On a
// scheduler that runs jobs inline (virtual time) the image arrives at the next advance.
//
// The image has the stage's device pixels (view pixels x its device pixel ratio) and is shown at
// 1 / ratio, so lines and fills are as sharp as the screen; a change of the ratio makes it anew.
class DrawingLayer : public Layer {
public:
    static constexpr int FADE_STEPS = 4;
    static constexpr double FADE_STEP_MS = 40;

    // The Layer base reads its options, then the renderer (Renderer::create: "renderer" and the
    // style's line, fill and symbol keys).
    explicit DrawingLayer(std::string id, OptionRecord* options = nullptr);
    ~DrawingLayer() override;

    // Stores the space, opens every provider in the space's reference system, then resize.
    void initialize(std::shared_ptr<Space> space) override;
    // Only with a view of at least one pixel each way: a new transparent image of the view's
    // whole pixels times the stage's device pixel ratio (the image node made on first use),
    // shown at once in place of the old picture, and the redraw that fills it.
    void resize() override;
    // Appends the provider and opens it in the space's reference system (at initialize when the
    // layer has no space yet). It shows from the next redraw. A provider already here stays once.
    void addProvider(const std::shared_ptr<DataProvider>& provider);
    void addProviders(const std::vector<std::shared_ptr<DataProvider>>& providers);
    // Takes the provider out of the list and closes it; one that is not here is left alone.
    void removeProvider(const std::shared_ptr<DataProvider>& provider);

    void refresh() override;
    // Draws what the providers have in the view into a new image, from scratch, off the UI thread,
    // and shows it at scale 1 / ratio centred on the layer's origin (as moved and zoomed since):
    // each provider's geometries in the order its quad tree finds them, in the renderer's styles
    // (Renderer::fillSnapshot). When the image arrives, writes "drawCanvas: <seconds>" (from the
    // request to the arrival, on the scheduler's clock) to the DevLog. Nothing before the first
    // sized resize.
    void redraw() override;
    // A redraw whose image has not arrived yet.
    bool isDrawing() const { return job_ != nullptr; }
    // Neither drawing nor fading in: the picture on screen is the one of the last redraw.
    bool isSettled() const;
    // What lies under the point (map units) for each open provider in order, one pixel's worth of
    // map units serving as tolerance (DataProvider::query).
    std::vector<std::shared_ptr<Feature>> queryByPoint(const Coord& coord) const;
    // The union of the providers' extents; (+inf, +inf, -inf, -inf) without providers.
    Extent getExtent() const;

    // The images (and where the one being drawn will show) scale about the point (layer pixels):
    // x' = p + (x - p) * factor.
    void doZoom(Point point, double factor) override;
    void doMove(double dx, double dy) override;
    // Cancels a redraw and drops the canvas, the image nodes and the images; providers stay as
    // they are.
    void destroy() override;

    const std::vector<std::shared_ptr<DataProvider>>& getProviders() const { return providers_; }
    const std::shared_ptr<Renderer>& getRenderer() const { return renderer_; }
    void setRenderer(std::shared_ptr<Renderer> renderer);
    // A vector shape for callers that draw with a Graphics pen; the layer's own drawing goes to a
    // canvas of the worker pool, so it stays empty. Null after destroy.
    const std::shared_ptr<DisplayNode>& getCanvas() const { return canvas_; }
    // The node of the newest image and that image (during a fade, the older one lies under it).
    // Null before the first sized resize and after destroy.
    const std::shared_ptr<Bitmap>& getBitmap() const { return bitmap_; }
    const std::shared_ptr<BitmapData>& getBitdata() const { return bitdata_; }

private:
    // Where an image shows in the layer: top-left corner and scale.
    struct Placement {
        double x = 0, y = 0, scale = 1;
        void zoom(Point point, double factor);
    };

    void onPixelRatioChange(Event& event);
    // UI thread: the image of the redraw asked at requestedAt, faded in over the current one.
    void receive(std::shared_ptr<BitmapData> image, double requestedAt);
    void fadeStep();
    void endFade();
    static void place(Bitmap& bitmap, const Placement& placement);

    std::vector<std::shared_ptr<DataProvider>> providers_;
    std::shared_ptr<Renderer> renderer_;
    std::shared_ptr<DisplayNode> canvas_;
    std::shared_ptr<Bitmap> bitmap_;
    std::shared_ptr<BitmapData> bitdata_;
    std::shared_ptr<Bitmap> previous_;  // the picture under a fade, then hidden and emptied
    Placement pending_;                 // where the image being drawn will show, moved with the view
    std::shared_ptr<Job> job_;          // the redraw being drawn; dropping it cancels it
    std::shared_ptr<Timer> fade_;
    const void* fadeScheduler_ = nullptr;  // the scheduler fade_ belongs to
    double ratio_ = 1;                     // the image's pixels per view pixel
};

}  // namespace vqmap

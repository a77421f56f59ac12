#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vqmap {

class DataProvider;
class Extent;
class Graphics;
struct CanvasStyle;
struct DrawingSnapshot;
class OptionRecord;
class Renderer;
class Style;

// A class of renderer, as the option "renderer" names it: makes an instance from the options
// left after the key was read. Held in the record as std::shared_ptr<RendererClass>.
using RendererClass = std::function<std::shared_ptr<Renderer>(OptionRecord* options)>;

// Chooses the style with which a drawing layer paints each geometry. The base gives its one
// style to every geometry of every provider; a subclass may choose by provider and index (and
// the attributes they lead to).
class Renderer {
public:
    // The style of every geometry; set from the options' line, fill and symbol keys.
    std::shared_ptr<Style> style;

    // style = Style::create(options); the record may be null and loses the keys read.
    explicit Renderer(OptionRecord* options = nullptr);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Reads "renderer" first. When it holds a RendererClass, that class is made with the rest of
    // the options as its only argument (a class that makes nothing gives a plain renderer);
    // otherwise a plain Renderer on the options.
    static std::shared_ptr<Renderer> create(OptionRecord* options);
    // The class of T, constructed as T(options).
    template <typename T>
    static std::shared_ptr<RendererClass> classOf() {
        return std::make_shared<RendererClass>([](OptionRecord* options) { return std::make_shared<T>(options); });
    }

    // The style of geometry index of the provider; the base returns `style` for all.
    virtual std::shared_ptr<Style> getStyle(const DataProvider& provider, std::int32_t index) const;
    // Has the provider's buffer draw geometry index on the graphics with that centre (map units)
    // and scale (pixels per map unit) in the style getStyle chooses; nothing without a style.
    void renderAt(const DataProvider& provider, Graphics& graphics, std::int32_t index, double centerX, double centerY,
                  double scale) const;
    // renderAt for each index in turn, as one picture: a run of polylines in one style shares one
    // pen, so its lines go into one path instead of one each (the picture is the same, as line
    // pens are opaque; many short lines draw several times faster). Polygons and points are
    // drawn one by one: their fills must not merge.
    void renderAll(const DataProvider& provider, Graphics& graphics, const std::vector<std::int32_t>& indexes,
                   double centerX, double centerY, double scale) const;

    // Fills the snapshot's sources for a redraw of the view (map units): for each open provider in
    // order, its buffer, the indexes its quad tree finds, and getStyle of each resolved at the
    // snapshot's ratio (styleOnCanvas) into the palette, equal styles sharing one entry. The
    // picture the snapshot paints is that of renderAll. UI thread.
    void fillSnapshot(const std::vector<std::shared_ptr<DataProvider>>& providers, const Extent& view,
                      DrawingSnapshot& snapshot) const;
    // The style's pen and fill as plain values: widths times ratio (0: a one-device-pixel line, NaN:
    // none), colours opaque for lines and at the fill's alpha for fills, round caps and joins.
    static CanvasStyle styleOnCanvas(const Style& style, double ratio);
};

}  // namespace vqmap

#pragma once

#include <memory>

namespace vqmap {
class RasterCanvas;
struct StyleDocument;
struct VectorTile;
}  // namespace vqmap

namespace vqmap::bench {

// A stand-in for the vector tile layer's cell drawer, to have the cost of drawing a view's tiles
// without labels: the style's background, fill and line layers (colour, opacity, width) of one
// decoded tile, onto a canvas whose transform already maps tile units to pixels.
class SketchDrawer {
public:
    explicit SketchDrawer(std::shared_ptr<const StyleDocument> style) : style_(std::move(style)) {}

    void draw(const VectorTile& tile, double zoom, RasterCanvas& canvas) const;

private:
    std::shared_ptr<const StyleDocument> style_;
};

}  // namespace vqmap::bench

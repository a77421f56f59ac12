#pragma once

#include <cstdint>
#include <memory>

namespace vqmap {

class BitmapData;
class JobToken;
class RasterCanvas;
struct StyleDocument;
struct VectorTile;

// Which part of a decoded tile one cell shows, and at what size. A cell past the source's last
// level shows a square of its ancestor tile: the tile split 2^overzoom times along each axis,
// square (column, row) of that split, counted from the tile's top-left corner.
struct VectorTileView {
    double zoom = 0;        // the style's zoom: the level of the cell drawn (not of the tile read)
    double sizePx = 256;    // the cell's side in pixels (the space's tile size)
    double pixelRatio = 1;  // device pixels per pixel: bitmap side and every width and radius scale by it
    int overzoom = 0;
    std::uint32_t column = 0;
    std::uint32_t row = 0;

    // The bitmap's side in device pixels: sizePx x pixelRatio, rounded, at least 1.
    int bitmapSide() const;
};

// Draws one decoded vector tile with a style into a bitmap, on any thread: the style is an
// immutable snapshot shared by every draw, and a draw touches nothing else shared.
//
// The style's layers are drawn in order: background, fill (polygons), line (lines and polygon
// outlines) and circle (points) layers of the tile layer named by their source-layer; symbol
// layers and the circle layers serving them as icons (CandidateExtractor::isLabelIcon) are left to
// label placement. Geometry is scaled from tile units to the cell (so a cell
// past the last level is drawn from its ancestor's geometry, as sharp as any other); widths and
// radii are the style's pixels times the ratio, whatever the level. Consecutive line features of
// one layer that look the same are drawn as one path. An overzoomed cell skips the features whose
// box misses it and cuts the others to it (SquareClip), both with a margin of a quarter cell for
// wide lines.
class VectorTileRenderer {
public:
    explicit VectorTileRenderer(std::shared_ptr<const StyleDocument> style);
    ~VectorTileRenderer();

    const StyleDocument& getStyle() const { return *style_; }

    // The cell's picture, transparent where nothing is drawn; null when the token was cancelled
    // during the draw (checked between style layers).
    std::shared_ptr<BitmapData> draw(const VectorTile& tile, const VectorTileView& view,
                                     const JobToken* token = nullptr) const;
    // The same drawing into a canvas of view.bitmapSide() pixels the caller made; false when cancelled.
    bool drawInto(RasterCanvas& canvas, const VectorTile& tile, const VectorTileView& view,
                  const JobToken* token = nullptr) const;

private:
    std::shared_ptr<const StyleDocument> style_;
};

}  // namespace vqmap

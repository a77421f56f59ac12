/*
 * Draws a decoded vector tile into a square bitmap, one style layer after another, so later layers
 * cover earlier ones. For each style layer that is visible at the view's zoom and has a matching
 * tile layer, a LayerPainter picks the features, gathers their geometry in one path and paints it
 * in flush. Geometry stays in tile units and the canvas transform maps it to pixels, while line
 * widths and radii are multiplied by the pixel ratio alone. A cell past the tile's level shows an
 * enlarged part of it, with lines and polygons cut to a window around the cell.
 */
#include "vqmap/layers/vector/VectorTileRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "vqmap/labels/CandidateExtractor.hpp"
#include "vqmap/layers/vector/SquareClip.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/VectorPath.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"
#include "vqmap/vectortiles/TileStyleFeature.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {

namespace {

// Any other name, an empty one included, gives a butt cap. joinOf falls back to a miter join in
// the same way.
StrokeStyle::Cap capOf(std::string_view name) {
    if (name == "round") return StrokeStyle::Cap::Round;
    if (name == "square") return StrokeStyle::Cap::Square;
    return StrokeStyle::Cap::Butt;
}

StrokeStyle::Join joinOf(std::string_view name) {
    if (name == "round") return StrokeStyle::Join::Round;
    if (name == "bevel") return StrokeStyle::Join::Bevel;
    return StrokeStyle::Join::Miter;
}

// Compares exactly, over all that strokeOf sets. A further stroke property has to be added here
// too, or features that differ in it would be joined and painted with one look.
bool sameStroke(const StrokeStyle& a, const StrokeStyle& b) {
    return a.width == b.width && a.argb == b.argb && a.cap == b.cap && a.join == b.join && a.dashes == b.dashes;
}

// Paints the features of one style layer from one tile layer: a path per polygon feature, and
// runs of line features that look the same joined into one.
class LayerPainter {
public:
    LayerPainter(RasterCanvas& canvas, const VectorTileView& view, const StyleLayer& style,
                 const VectorTileLayer& layer)
        : canvas_(canvas), view_(view), style_(style), layer_(layer) {
        // The side of the cell in tile units. With extent 4096 and overzoom 5 it is 128. At 256 px
        // and ratio 2 the bitmap side is 512, so the scale is 4, and column 12, row 30 shift the
        // picture by -6144 and -15360 pixels. The extent must not be 0, which drawInto checks.
        const double cellUnits = layer.extent() / std::ldexp(1.0, view.overzoom);
        const double side = view.sizePx * view.pixelRatio;
        scale_ = side / cellUnits;
        const double column = view.column;  // unsigned in the view: negated as a real
        const double row = view.row;
        canvas.setTransform(scale_, -column * side, -row * side);
        // A quarter cell around it: room for the widest lines and circles of a style.
        const double margin = cellUnits / 4;
        // Without overzoom the cell is the whole tile, so culling and cutting would gain nothing.
        cull_ = view.overzoom > 0;
        // For the same cell the margin is 32 units, and the window runs from 1504 to 1696 across
        // and from 3808 to 4000 down.
        window_ = Extent{column * cellUnits - margin, row * cellUnits - margin, (column + 1) * cellUnits + margin,
                         (row + 1) * cellUnits + margin};
        clip_ = SquareClip(window_);
    }

    // The cheaper tests come first: the type, then the bounds, and the style's filter last, as it
    // has to evaluate the feature's properties.
    void paint() {
        for (std::size_t i = 0; i < layer_.featureCount(); ++i) {
            const VectorTileFeature feature = layer_.feature(i);
            if (!wants(feature.type())) continue;
            const VectorTileGeometry geometry = feature.geometry();
            if (geometry.empty() || (cull_ && !overlapsWindow(geometry.bounds()))) continue;
            const TileStyleFeature styled(feature);
            // Holds a pointer to the styled feature, so it is valid only within this turn of the
            // loop.
            const EvaluationContext context{view_.zoom, &styled};
            if (!style_.filter.matches(context)) continue;
            add(geometry, context);
        }
        // Paints what the last features left in the path. Without it the final run of lines or the
        // last polygon would be missing.
        flush();
    }

private:
    bool overlapsWindow(const Extent& box) const {
        return window_.intersectBox(box.minX, box.minY, box.maxX, box.maxY);
    }

    // Line layers take polygons as well and stroke their rings. Types not listed here paint
    // nothing through this class.
    bool wants(VectorTileGeometryType type) const {
        switch (style_.type) {
            case StyleLayerType::Fill:
                return type == VectorTileGeometryType::Polygon;
            case StyleLayerType::Line:
                return type == VectorTileGeometryType::LineString || type == VectorTileGeometryType::Polygon;
            case StyleLayerType::Circle:
                return type == VectorTileGeometryType::Point;
            default:
                return false;
        }
    }

    // Fills and lines only gather geometry here and are painted by a later flush. Circles go
    // straight to the canvas.
    void add(const VectorTileGeometry& geometry, const EvaluationContext& context) {
        if (style_.type == StyleLayerType::Circle) {
            drawCircles(geometry, context);
            return;
        }
        if (style_.type == StyleLayerType::Fill) {
            const std::uint32_t fill = style_.color(StylePropertyId::FillColor, context)
                                           .toArgb(style_.number(StylePropertyId::FillOpacity, context));
            const StyleValue outline = style_.evaluate(StylePropertyId::FillOutlineColor, context);
            // 0 stands for no outline, and flush then skips the stroke.
            const std::uint32_t outlineArgb = outline.isNull() ? 0 : outline.asColor().toArgb();
            // One fill per feature: the rasteriser takes many small paths three times as fast as
            // one path of them all (bench_vectormap).
            flush();
            // Set only after the flush, which still needs the colours of the feature before.
            fillArgb_ = fill;
            outlineArgb_ = outlineArgb;
        } else {
            StrokeStyle stroke = strokeOf(context);
            // The waiting path belongs to the old stroke, so it is painted before stroke_ changes.
            // Only neighbouring features are joined, which keeps the order of painting.
            if (!path_.isEmpty() && !sameStroke(stroke, stroke_)) flush();
            stroke_ = std::move(stroke);
        }
        appendParts(geometry);
    }

    StrokeStyle strokeOf(const EvaluationContext& context) const {
        StrokeStyle stroke;
        stroke.width = style_.number(StylePropertyId::LineWidth, context) * view_.pixelRatio;
        stroke.argb = style_.color(StylePropertyId::LineColor, context)
                          .toArgb(style_.number(StylePropertyId::LineOpacity, context));
        stroke.cap = capOf(style_.evaluate(StylePropertyId::LineCap, context).asString());
        stroke.join = joinOf(style_.evaluate(StylePropertyId::LineJoin, context).asString());
        const StyleValue dashes = style_.evaluate(StylePropertyId::LineDasharray, context);
        // Negative lengths become 0, so [2, -1] turns into [2, 0], while [0, 0] is cleared below
        // and gives a solid line. The lengths do not take the pixel ratio that the width does.
        for (const StyleValue& item : dashes.asArray()) stroke.dashes.push_back(std::max(0.0, item.asNumber()));
        const bool allZero = std::all_of(stroke.dashes.begin(), stroke.dashes.end(), [](double d) { return d == 0; });
        if (allZero) stroke.dashes.clear();  // no pattern to draw: solid
        return stroke;
    }

    // Adds every part to the same path, so a polygon's holes are filled together with its outer
    // ring. Only rings are closed; a line stays open.
    void appendParts(const VectorTileGeometry& geometry) {
        const bool rings = geometry.polygonCount() > 0;
        for (std::size_t p = 0; p < geometry.partCount(); ++p) {
            const auto part = geometry.part(p);
            // The first point is read without a test below, so an empty part must be left out
            // here.
            if (part.empty()) continue;
            if (cull_) {
                appendClipped(part, rings);
                continue;
            }
            path_.moveTo(static_cast<float>(part[0].x), static_cast<float>(part[0].y));
            for (std::size_t i = 1; i < part.size(); ++i)
                path_.lineTo(static_cast<float>(part[i].x), static_cast<float>(part[i].y));
            if (rings) path_.close();
        }
    }

    // A cell drawn from its ancestor takes only the geometry near it, cut at the window.
    void appendClipped(std::span<const TilePoint> part, bool ring) {
        // Reads run[0], so a run must have at least one point. The ring branch checks this first.
        const auto addRun = [this](const std::vector<SquareClip::Point>& run) {
            path_.moveTo(static_cast<float>(run[0].x), static_cast<float>(run[0].y));
            for (std::size_t i = 1; i < run.size(); ++i)
                path_.lineTo(static_cast<float>(run[i].x), static_cast<float>(run[i].y));
        };
        // A cut ring is closed along the edge of the window. When it is stroked, that edge lies a
        // quarter cell outside the picture, 128 pixels for a 512 pixel cell, so narrower lines do
        // not show it.
        if (ring) {
            const auto& cut = clip_.ring(part);
            if (cut.empty()) return;
            addRun(cut);
            path_.close();
            return;
        }
        // A line may leave the window and come back. Each stretch inside becomes a run of its own,
        // with no stroke joining them.
        for (const auto& run : clip_.line(part)) addRun(run);
    }

    // The style is evaluated once per feature and serves all its points. The path is not used, so
    // flush has nothing to do for a circle layer.
    void drawCircles(const VectorTileGeometry& geometry, const EvaluationContext& context) {
        const double radius = style_.number(StylePropertyId::CircleRadius, context) * view_.pixelRatio;
        const std::uint32_t fill = style_.color(StylePropertyId::CircleColor, context).toArgb();
        const double strokeWidth = style_.number(StylePropertyId::CircleStrokeWidth, context) * view_.pixelRatio;
        const std::uint32_t strokeArgb = style_.color(StylePropertyId::CircleStrokeColor, context).toArgb();
        for (const TilePoint& point : geometry.points())
            canvas_.circle(point.x, point.y, radius, fill, strokeWidth, strokeArgb);
    }

    // Does nothing on an empty path, so callers need not test first. The path is cleared at the
    // end, or the next feature would paint this one again.
    void flush() {
        if (path_.isEmpty()) return;
        if (style_.type == StyleLayerType::Fill) {
            canvas_.fill(path_, fillArgb_);
            // The outline is stroked over the fill on the same path, as wide as the pixel ratio: 2
            // device pixels at ratio 2.
            if (outlineArgb_ != 0)
                canvas_.stroke(
                    path_,
                    StrokeStyle{view_.pixelRatio, outlineArgb_, StrokeStyle::Cap::Butt, StrokeStyle::Join::Miter, {}});
        } else {
            canvas_.stroke(path_, stroke_);
        }
        path_.clear();
    }

    // These four refer to the caller's objects, so a painter must not outlive them. drawInto uses
    // it as a temporary within one statement.
    RasterCanvas& canvas_;
    const VectorTileView& view_;
    const StyleLayer& style_;
    const VectorTileLayer& layer_;
    double scale_ = 1;
    bool cull_ = false;
    Extent window_;
    // Starts with an empty extent, as the window is known only in the constructor's body, which
    // replaces it.
    SquareClip clip_{Extent{}};
    VectorPath path_;
    std::uint32_t fillArgb_ = 0;
    std::uint32_t outlineArgb_ = 0;
    StrokeStyle stroke_;
};

void paintBackground(RasterCanvas& canvas, const StyleLayer& style, double zoom) {
    // A background has no feature, so its colour can depend on the zoom alone.
    const EvaluationContext context{zoom, nullptr};
    const std::uint32_t argb = style.color(StylePropertyId::BackgroundColor, context).toArgb();
    // The longer side, so the square covers the canvas even when it is not square itself.
    const auto side = static_cast<float>(std::max(canvas.getWidth(), canvas.getHeight()));
    VectorPath square;
    square.moveTo(0, 0);
    square.lineTo(side, 0);
    square.lineTo(side, side);
    square.lineTo(0, side);
    square.close();
    // Back to plain pixels: a layer painted before may have left its own scale and shift on the
    // canvas.
    canvas.setTransform(1, 0, 0);
    canvas.fill(square, argb);
}

}  // namespace

// Rounded to whole pixels and never below 1: 256 at ratio 1.3 is 332.8 and gives 333.
int VectorTileView::bitmapSide() const { return std::max(1, static_cast<int>(std::lround(sizePx * pixelRatio))); }

VectorTileRenderer::VectorTileRenderer(std::shared_ptr<const StyleDocument> style) : style_(std::move(style)) {
    // Drawing dereferences the style without a test, so a null one becomes an empty document,
    // which has no layers to draw.
    if (!style_) style_ = std::make_shared<const StyleDocument>();
}

VectorTileRenderer::~VectorTileRenderer() = default;

std::shared_ptr<BitmapData> VectorTileRenderer::draw(const VectorTile& tile, const VectorTileView& view,
                                                     const JobToken* token) const {
    RasterCanvas canvas(view.bitmapSide(), view.bitmapSide());
    // Null means only that the job was cancelled. A tile without matching layers still gives a
    // bitmap.
    if (!drawInto(canvas, tile, view, token)) return nullptr;
    return canvas.finish();
}

bool VectorTileRenderer::drawInto(RasterCanvas& canvas, const VectorTile& tile, const VectorTileView& view,
                                  const JobToken* token) const {
    for (std::size_t index = 0; index < style_->layers.size(); ++index) {
        const StyleLayer& style = style_->layers[index];
        // Looked at between layers, so a layer once begun is finished. On false the canvas may be
        // partly painted and should not be used.
        if (token != nullptr && token->isCancelled()) return false;
        if (!style.visibleAt(view.zoom)) continue;
        if (style.type == StyleLayerType::Background) {
            paintBackground(canvas, style, view.zoom);
            continue;
        }
        // Label placement draws symbols and their icons.
        if (style.type == StyleLayerType::Symbol || CandidateExtractor::isLabelIcon(*style_, index)) continue;
        const VectorTileLayer* layer = tile.layer(style.sourceLayer);
        // An extent of 0 would give the painter a scale divided by zero.
        if (layer == nullptr || layer->extent() == 0) continue;
        LayerPainter(canvas, view, style, *layer).paint();
    }
    return true;
}

}  // namespace vqmap

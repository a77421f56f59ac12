/*
 * Paints one decoded vector tile onto a canvas, taking style layers in their listed order so that
 * later ones cover earlier ones. Features that pass a layer's type check and filter are turned
 * into a path in the tile's own units, then filled or stroked with values evaluated for that
 * feature. Scaling to pixels is left to the transform the caller sets on the canvas beforehand.
 */
#include "SketchDrawer.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/VectorPath.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"
#include "vqmap/vectortiles/TileStyleFeature.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap::bench {

namespace {

// Appends to the path without clearing it; all parts of a feature share one path, so a polygon's
// rings are filled in a single call.
void addParts(const VectorTileGeometry& geometry, bool rings, VectorPath& path) {
    for (std::size_t part = 0; part < geometry.partCount(); ++part) {
        const auto points = geometry.part(part);
        if (points.empty()) continue;
        path.moveTo(static_cast<float>(points[0].x), static_cast<float>(points[0].y));
        for (std::size_t i = 1; i < points.size(); ++i) {
            path.lineTo(static_cast<float>(points[i].x), static_cast<float>(points[i].y));
        }
        if (rings) path.close();
    }
}

}  // namespace

void SketchDrawer::draw(const VectorTile& tile, double zoom, RasterCanvas& canvas) const {
    VectorPath path;
    for (const StyleLayer& layer : style_->layers) {
        if (!layer.visibleAt(zoom)) continue;
        if (layer.type == StyleLayerType::Background) {
            // No feature applies here, hence the null in the context. Clearing wipes whatever
            // earlier layers drew.
            canvas.clear(layer.color(StylePropertyId::BackgroundColor, {zoom, nullptr}).toArgb());
            continue;
        }
        if (layer.type != StyleLayerType::Fill && layer.type != StyleLayerType::Line) continue;
        const VectorTileLayer* source = tile.layer(layer.sourceLayer);
        if (!source) continue;
        const bool fill = layer.type == StyleLayerType::Fill;
        for (std::size_t i = 0; i < source->featureCount(); ++i) {
            const VectorTileFeature feature = source->feature(i);
            // A fill layer keeps only polygons; a line layer takes every type except polygons, so
            // polygon outlines are not stroked.
            if (fill != (feature.type() == VectorTileGeometryType::Polygon)) continue;
            const TileStyleFeature view(feature);
            // Holds the address of view, which must outlive it.
            const EvaluationContext ctx{zoom, &view};
            if (!layer.filter.matches(ctx)) continue;
            // The path is reused across features; without this, earlier shapes would be painted
            // again.
            path.clear();
            addParts(feature.geometry(), fill, path);
            if (fill) {
                canvas.fill(path, layer.color(StylePropertyId::FillColor, ctx)
                                      .toArgb(layer.number(StylePropertyId::FillOpacity, ctx)));
            } else {
                StrokeStyle stroke;
                stroke.width = layer.number(StylePropertyId::LineWidth, ctx);
                stroke.argb = layer.color(StylePropertyId::LineColor, ctx)
                                  .toArgb(layer.number(StylePropertyId::LineOpacity, ctx));
                stroke.cap = StrokeStyle::Cap::Round, stroke.join = StrokeStyle::Join::Round;
                canvas.stroke(path, stroke);
            }
        }
    }
}

}  // namespace vqmap::bench

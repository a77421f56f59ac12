/*
 * Resolves lines on two levels: geometrySpan turns a geometry index into a half-open range of
 * parts, and partSpan turns a part into a range of nodes. Extents, copies, drawing and
 * simplification walk those ranges. A geometry's parts must already be in the buffer when
 * endGeometry closes it. The methods that take a part index from the caller pass it through
 * checkedIndex first.
 */
#include "vqmap/drawing/VQBPolyline.hpp"

#include <limits>

#include "vqmap/drawing/CanvasStyle.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/VectorPath.hpp"

namespace vqmap {

void VQBPolyline::endGeometry() {
    // The entry pushed is the part count so far, one past this geometry's last part: with 2 parts
    // in the first geometry and 3 in the second, the entries are 2 and 5.
    ++geomCount;
    geoms.push(static_cast<int32_t>(lines.getCount()));
}

void VQBPolyline::getExtentAt(int32_t index, Extent& extent) const {
    const auto [first, last] = geometrySpan(index, lines.vector.size());
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Discards what the caller passed in; a geometry without parts leaves the box inverted.
    extent = Extent{inf, inf, -inf, -inf};
    for (std::size_t part = first; part < last; ++part) {
        const auto [begin, end] = partSpan(part);
        widenByNodes(begin, end, extent);
    }
}

std::shared_ptr<Geometry> VQBPolyline::getGeometryAt(int32_t index) const {
    const auto [first, last] = geometrySpan(index, lines.vector.size());
    auto multi = std::make_shared<MultiLineString>();
    for (std::size_t part = first; part < last; ++part) multi->addLineString(getLineString(static_cast<int32_t>(part)));
    return multi;
}

void VQBPolyline::renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                                   const GeometryStyle& style) const {
    const auto [first, last] = geometrySpan(index, lines.vector.size());
    graphics.lineStyle(style.getLineWidth(), static_cast<uint32_t>(style.getLineColor()));
    for (std::size_t part = first; part < last; ++part) tracePart(graphics, part, centerX, centerY, scale);
}

void VQBPolyline::paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX,
                                  double centerY, double scale, const CanvasStyle& style) const {
    // Without the clear, the stroke would also draw whatever the path held before.
    scratch.clear();
    traceGeometryAt(scratch, index, centerX, centerY, scale);
    if (style.stroked) canvas.stroke(scratch, style.line);
}

void VQBPolyline::traceGeometryAt(VectorPath& path, int32_t index, double centerX, double centerY, double scale) const {
    const auto [first, last] = geometrySpan(index, lines.vector.size());
    for (std::size_t part = first; part < last; ++part) tracePart(path, part, centerX, centerY, scale);
}

std::shared_ptr<VQB> VQBPolyline::simplify(double tolerance) {
    auto target = std::make_shared<VQBPolyline>();
    const double squared = tolerance * tolerance;
    // Index order keeps geometry i of the result matched to geometry i here; a tolerance of 3 is
    // passed on as 9.
    for (int32_t i = 0; i < static_cast<int32_t>(geoms.getCount()); ++i) simplifyGeometry(*target, i, squared);
    return target;
}

void VQBPolyline::simplifyGeometry(VQB& target, int32_t index, double squaredTolerance) const {
    const auto [first, last] = geometrySpan(index, lines.vector.size());
    for (std::size_t part = first; part < last; ++part) {
        simplifyPolyline(target, static_cast<int32_t>(part), squaredTolerance);
    }
    // Also runs for a geometry without parts, so later ones keep their indexes in target.
    target.endGeometry();
}

std::shared_ptr<LineString> VQBPolyline::getLineString(int32_t partIndex) const {
    const auto [begin, end] = partSpan(checkedIndex(partIndex, lines.vector.size(), "part"));
    return std::make_shared<LineString>(copyXs(begin, end), copyYs(begin, end));
}

// Unlike getExtentAt, this does not reset the box, so one extent can gather several parts.
void VQBPolyline::getLineStringExtent(int32_t partIndex, Extent& extent) const {
    const auto [begin, end] = partSpan(checkedIndex(partIndex, lines.vector.size(), "part"));
    widenByNodes(begin, end, extent);
}

void VQBPolyline::renderPolyline(Graphics& graphics, int32_t partIndex, double centerX, double centerY,
                                 double scale) const {
    tracePart(graphics, checkedIndex(partIndex, lines.vector.size(), "part"), centerX, centerY, scale);
}

}  // namespace vqmap

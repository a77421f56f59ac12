/*
 * Implements the buffer kind with the full depth of levels: geometry, face, ring, node. The
 * per-geometry methods take a face range from geometrySpan, and each face yields a ring range from
 * faceSpan whose first ring is the exterior and whose others are holes. Ring work ends in the
 * shared part helpers, since a ring is stored as a part. Simplifying walks the same levels and
 * ends each one in the target from the inside out.
 */
#include "vqmap/drawing/VQBPolygon.hpp"

#include <limits>
#include <vector>

#include "vqmap/drawing/CanvasStyle.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/VectorPath.hpp"

namespace vqmap {

// Stores the number of faces ended so far, so endPolygon must come before it; rings not yet closed
// into a face would fall to the next geometry.
void VQBPolygon::endGeometry() {
    ++geomCount;
    geoms.push(static_cast<int32_t>(faces.getCount()));
}

void VQBPolygon::widenByExterior(std::size_t face, Extent& extent) const {
    const auto [firstRing, lastRing] = faceSpan(face);
    // A face without rings has no exterior and leaves the box untouched.
    if (firstRing == lastRing) return;
    const auto [begin, end] = partSpan(firstRing);
    widenByNodes(begin, end, extent);
}

void VQBPolygon::getExtentAt(int32_t index, Extent& extent) const {
    const auto [first, last] = geometrySpan(index, faces.vector.size());
    constexpr double inf = std::numeric_limits<double>::infinity();
    extent = Extent{inf, inf, -inf, -inf};
    // Holes lie inside their exterior and could not widen the box, so their nodes are not visited.
    for (std::size_t face = first; face < last; ++face) widenByExterior(face, extent);
}

std::shared_ptr<Geometry> VQBPolygon::getGeometryAt(int32_t index) const {
    const auto [first, last] = geometrySpan(index, faces.vector.size());
    auto multi = std::make_shared<MultiPolygon>();
    for (std::size_t face = first; face < last; ++face) multi->addPolygon(getPolygon(static_cast<int32_t>(face)));
    return multi;
}

void VQBPolygon::renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                                  const GeometryStyle& style) const {
    const auto [first, last] = geometrySpan(index, faces.vector.size());
    graphics.lineStyle(style.getLineWidth(), static_cast<uint32_t>(style.getLineColor()));
    for (std::size_t face = first; face < last; ++face) {
        // Each face has its own fill, so its rings combine with each other and not with those of a
        // neighbouring face.
        graphics.beginFill(static_cast<uint32_t>(style.getFillColor()), style.getFillAlpha());
        renderPolygon(graphics, static_cast<int32_t>(face), centerX, centerY, scale);
        graphics.endFill();
    }
}

void VQBPolygon::paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX,
                                 double centerY, double scale, const CanvasStyle& style) const {
    const auto [first, last] = geometrySpan(index, faces.vector.size());
    for (std::size_t face = first; face < last; ++face) {
        // The path is emptied for each face; otherwise earlier faces would be painted again and
        // could cancel out where they overlap.
        scratch.clear();
        const auto [firstRing, lastRing] = faceSpan(face);
        for (std::size_t ring = firstRing; ring < lastRing; ++ring) tracePart(scratch, ring, centerX, centerY, scale);
        // The even-odd rule leaves holes unfilled whichever way their rings run. The outline comes
        // second so that the fill does not cover its inner half.
        canvas.fill(scratch, style.fillArgb, true);
        if (style.stroked) canvas.stroke(scratch, style.line);
    }
}

std::shared_ptr<VQB> VQBPolygon::simplify(double tolerance) {
    auto target = std::make_shared<VQBPolygon>();
    // Squared once here because simplifyVR compares squared distances and takes no roots: a
    // tolerance of 3 is passed on as 9.
    const double squared = tolerance * tolerance;
    for (int32_t i = 0; i < static_cast<int32_t>(geoms.getCount()); ++i) simplifyGeometry(*target, i, squared);
    return target;
}

void VQBPolygon::simplifyGeometry(VQB& target, int32_t index, double squaredTolerance) const {
    const auto [first, last] = geometrySpan(index, faces.vector.size());
    for (std::size_t face = first; face < last; ++face) {
        simplifyPolygon(target, static_cast<int32_t>(face), squaredTolerance);
    }
    // Must follow the faces, as it stores the target's face count. It also runs for a geometry
    // without faces, which keeps geometry indexes the same in both buffers.
    target.endGeometry();
}

// Takes a ring number already checked or taken from faceSpan. The ring gets copied coordinates, so
// changing it does not alter the buffer.
std::shared_ptr<LinearRing> VQBPolygon::ringAt(std::size_t ring) const {
    const auto [begin, end] = partSpan(ring);
    return std::make_shared<LinearRing>(copyXs(begin, end), copyYs(begin, end));
}

std::shared_ptr<Polygon> VQBPolygon::getPolygon(int32_t faceIndex) const {
    const auto [firstRing, lastRing] = faceSpan(checkedIndex(faceIndex, faces.vector.size(), "face"));
    if (firstRing == lastRing) return std::make_shared<Polygon>();
    std::vector<std::shared_ptr<LinearRing>> holes;
    // With faces {2, 3}, face 0 has exterior ring 0 and hole 1, while face 1 has ring 2 alone and
    // no holes.
    for (std::size_t ring = firstRing + 1; ring < lastRing; ++ring) holes.push_back(ringAt(ring));
    return std::make_shared<Polygon>(ringAt(firstRing), std::move(holes));
}

void VQBPolygon::getPolygonExtent(int32_t faceIndex, Extent& extent) const {
    widenByExterior(checkedIndex(faceIndex, faces.vector.size(), "face"), extent);
}

// Only traces the rings; line style and fill are the caller's to set, as renderGeometryAt does
// around each call.
void VQBPolygon::renderPolygon(Graphics& graphics, int32_t faceIndex, double centerX, double centerY,
                               double scale) const {
    const auto [firstRing, lastRing] = faceSpan(checkedIndex(faceIndex, faces.vector.size(), "face"));
    for (std::size_t ring = firstRing; ring < lastRing; ++ring) tracePart(graphics, ring, centerX, centerY, scale);
}

std::shared_ptr<LinearRing> VQBPolygon::getLinearRing(int32_t ringIndex) const {
    return ringAt(checkedIndex(ringIndex, lines.vector.size(), "ring"));
}

void VQBPolygon::getLinearRingExtent(int32_t ringIndex, Extent& extent) const {
    const auto [begin, end] = partSpan(checkedIndex(ringIndex, lines.vector.size(), "ring"));
    // Widens by whichever ring is asked for, holes included, and does not reset the box first.
    widenByNodes(begin, end, extent);
}

void VQBPolygon::renderPolyline(Graphics& graphics, int32_t ringIndex, double centerX, double centerY,
                                double scale) const {
    tracePart(graphics, checkedIndex(ringIndex, lines.vector.size(), "ring"), centerX, centerY, scale);
}

}  // namespace vqmap

/*
 * Implements the buffer kind whose geometries are plain runs of nodes, with no parts or faces
 * between. The per-geometry methods get a checked, clamped node range from geometrySpan and loop
 * over it; the per-node methods check their own index through checkedNode. A node is drawn as a
 * small square, either as a rectangle on Graphics or as a closed path on a RasterCanvas.
 */
#include "vqmap/drawing/VQBPoint.hpp"

#include <limits>

#include "vqmap/drawing/CanvasStyle.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/VectorPath.hpp"

namespace vqmap {

namespace {
constexpr double POINT_SIZE = 2;  // pixels
}

void VQBPoint::endGeometry() {
    ++geomCount;
    // Geometries index nodes directly here, so the node count is the end offset and no endPolyline
    // call is needed before this.
    geoms.push(nodeCount);
}

std::size_t VQBPoint::checkedNode(int32_t nodeIndex) const { return checkedIndex(nodeIndex, nodeLimit(), "node"); }

void VQBPoint::getExtentAt(int32_t index, Extent& extent) const {
    const auto [begin, end] = geometrySpan(index, nodeLimit());
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The old contents of extent are discarded, so a geometry without nodes gives the inverted
    // infinite box.
    extent = Extent{inf, inf, -inf, -inf};
    widenByNodes(begin, end, extent);
}

std::shared_ptr<Geometry> VQBPoint::getGeometryAt(int32_t index) const {
    const auto [begin, end] = geometrySpan(index, nodeLimit());
    auto points = std::make_shared<MultiPoint>();
    for (std::size_t i = begin; i < end; ++i) points->addPoint(getPoint(static_cast<int32_t>(i)));
    return points;
}

void VQBPoint::renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                                const GeometryStyle& style) const {
    const auto [begin, end] = geometrySpan(index, nodeLimit());
    graphics.lineStyle(style.getLineWidth(), static_cast<uint32_t>(style.getLineColor()));
    graphics.beginFill(static_cast<uint32_t>(style.getFillColor()), style.getFillAlpha());
    const double size = POINT_SIZE * style.getPointScale();
    for (std::size_t i = begin; i < end; ++i) {
        renderPoint(graphics, static_cast<int32_t>(i), centerX, centerY, scale, size);
    }
    graphics.endFill();
}

void VQBPoint::paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX, double centerY,
                               double scale, const CanvasStyle& style) const {
    const auto [begin, end] = geometrySpan(index, nodeLimit());
    scratch.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const auto x = static_cast<float>((srcXs.vector[i] - centerX) * scale);
        const auto y = static_cast<float>((centerY - srcYs.vector[i]) * scale);
        constexpr auto size = static_cast<float>(POINT_SIZE);
        // With centre (10, 10) and scale 2, node (12, 9) maps to (4, 2) and its square spans x 4
        // to 6 and y 2 to 4. The size is added after scaling, so it does not grow with the zoom.
        scratch.moveTo(x, y);
        scratch.lineTo(x + size, y);
        scratch.lineTo(x + size, y + size);
        scratch.lineTo(x, y + size);
        scratch.close();
    }
    canvas.fill(scratch, style.fillArgb, true);
    if (style.stroked) canvas.stroke(scratch, style.line);
}

std::shared_ptr<VQB> VQBPoint::simplify(double) {
    // The caller then shares this buffer, and a change made through either pointer shows in both.
    // The lock fails when no shared_ptr owns the object; the lists are then assigned one by one,
    // as the copy constructor is deleted.
    if (auto self = weak_from_this().lock()) return self;
    auto copy = std::make_shared<VQBPoint>();
    copy->srcXs = srcXs;
    copy->srcYs = srcYs;
    copy->nodeCount = nodeCount;
    copy->geoms = geoms;
    copy->geomCount = geomCount;
    return copy;
}

std::shared_ptr<GeoPoint> VQBPoint::getPoint(int32_t nodeIndex) const {
    const std::size_t i = checkedNode(nodeIndex);
    return std::make_shared<GeoPoint>(Coord{srcXs.vector[i], srcYs.vector[i]});
}

void VQBPoint::getPointExtent(int32_t nodeIndex, Extent& extent) const {
    const std::size_t i = checkedNode(nodeIndex);
    // Only widens: the caller sets the starting box, which lets one extent gather several nodes.
    widenByNodes(i, i + 1, extent);
}

void VQBPoint::renderPoint(Graphics& graphics, int32_t nodeIndex, double centerX, double centerY, double scale,
                           double size) const {
    const std::size_t i = checkedNode(nodeIndex);
    graphics.drawRect((srcXs.vector[i] - centerX) * scale, (centerY - srcYs.vector[i]) * scale, size, size);
}

}  // namespace vqmap

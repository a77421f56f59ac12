/*
 * Keeps a polyline as two coordinate lists and draws, measures and writes it from them.
 * Construction and addNode stretch the inherited bounds as coordinates come in, and intersectBox
 * and getCentroid answer from those bounds. render sets the pen and leaves the path to tracePath,
 * and getWKT puts a tag before getWKTBody; Polygon reuses the bare path and the bare body for its
 * rings.
 */
#include "vqmap/geometries/LineString.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/WktText.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

LineString::LineString(TypedArray<double> nodeXs, TypedArray<double> nodeYs)
    : LineString(GeometryType::LINESTRING, std::move(nodeXs), std::move(nodeYs)) {}

LineString::LineString(GeometryType kind, TypedArray<double> nodeXs, TypedArray<double> nodeYs)
    : Geometry(kind), xs(std::move(nodeXs)), ys(std::move(nodeYs)) {
    // The parameters have been moved from by now, so the loops read the members. Each list is
    // walked in full, so a coordinate without a partner still counts towards the bounds.
    for (double x : xs.vector) checkBoundX(x);
    for (double y : ys.vector) checkBoundY(y);
}

void LineString::addNode(const Coord& coord) {
    checkBoundX(coord.x);
    checkBoundY(coord.y);
    xs.push(coord.x);
    ys.push(coord.y);
}

void LineString::setNode(std::size_t i, const Coord& coord) {
    // Both lists are checked before either is written, so a refused index changes nothing.
    if (i > xs.getCount() || i > ys.getCount()) {
        throw std::out_of_range("LineString::setNode: index " + std::to_string(i) + " beyond count " +
                                std::to_string(getNodeCount()));
    }
    xs.set(i, coord.x);
    ys.set(i, coord.y);
}

// The shorter list decides: 3 xs with 2 ys make 2 vertices, which keeps loops that index both
// lists in range.
std::size_t LineString::getNodeCount() const { return std::min(xs.getCount(), ys.getCount()); }

Coord LineString::getNode(std::size_t i) const { return Coord{xs.get(i), ys.get(i)}; }

void LineString::render(DisplayNode& node, double originX, double originY, double scale,
                        const std::shared_ptr<const GeometryStyle>& style) {
    if (getNodeCount() == 0 || !style) return;
    Graphics& graphics = node.graphics();
    graphics.lineStyle(style->getLineWidth(), static_cast<uint32_t>(style->getLineColor()));
    tracePath(graphics, originX, originY, scale);
}

void LineString::tracePath(Graphics& graphics, double originX, double originY, double scale) const {
    const std::size_t n = getNodeCount();
    if (n == 0) return;
    // y is flipped and x is not: with origin (100, 200) and scale 2, the vertex (103, 195) is
    // drawn at (6, 10).
    graphics.moveTo((xs.vector[0] - originX) * scale, (originY - ys.vector[0]) * scale);
    for (std::size_t i = 1; i < n; ++i) {
        graphics.lineTo((xs.vector[i] - originX) * scale, (originY - ys.vector[i]) * scale);
    }
}

bool LineString::intersectLines(const TypedArray<double>& otherXs, const TypedArray<double>& otherYs) const {
    return isIntersect(otherXs, otherYs, xs, ys);
}

bool LineString::intersectBox(const Extent& extent) const { return boundsMeet(extent); }

std::string LineString::getWKT() const { return "LINESTRING " + getWKTBody(); }

std::string LineString::getWKTBody() const { return wkt::coordinateList(xs, ys); }

double LineString::getPlanarDistance() const { return computeDistance(xs, ys); }

double LineString::getGeodesicDistance(std::string_view srsCode) const {
    return ProjHx::getGeodesicDistance(srsCode, xs, ys);
}

// Bounds of 0 to 10 by 0 to 4 give (5, 2) however the vertices are spread, so the point need not
// lie on the line.
Coord LineString::getCentroid() const { return Coord{(minX + maxX) * 0.5, (minY + maxY) * 0.5}; }

Coord LineString::getBase() const {
    if (getNodeCount() < 2) return Coord{std::nan(""), std::nan("")};
    return Coord{xs.vector[0], ys.vector[0]};
}

}  // namespace vqmap

/*
 * Answers for a polygon by asking its rings and combining the results: lengths add up, hole areas
 * are taken off the exterior's, and a point must be in the exterior but in no hole. Drawing and
 * text also go through the rings, with the fill, pen and outer brackets supplied here. The rings
 * are shared objects, so a change made to one elsewhere shows in these answers, while the bounds
 * copied at construction stay as they were.
 */
#include "vqmap/geometries/Polygon.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/WktText.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {

Polygon::Polygon(std::shared_ptr<LinearRing> exterior, std::vector<std::shared_ptr<LinearRing>> holes)
    : Geometry(GeometryType::POLYGON),
      exteriorRing(exterior ? std::move(exterior) : std::make_shared<LinearRing>()),
      interiorRings(std::move(holes)) {
    // Null holes go here and a null exterior was replaced above, because the methods below
    // dereference every ring without a check.
    std::erase(interiorRings, nullptr);
    minX = exteriorRing->minX;
    minY = exteriorRing->minY;
    maxX = exteriorRing->maxX;
    maxY = exteriorRing->maxY;
}

void Polygon::render(DisplayNode& node, double originX, double originY, double scale,
                     const std::shared_ptr<const GeometryStyle>& style) {
    if (!style) return;
    Graphics& graphics = node.graphics();
    // One fill spans all the rings. Closing it after the exterior would paint over the holes,
    // since each would then no longer be part of the same shape.
    graphics.beginFill(static_cast<uint32_t>(style->getFillColor()), style->getFillAlpha());
    graphics.lineStyle(style->getLineWidth(), static_cast<uint32_t>(style->getLineColor()));
    exteriorRing->tracePath(graphics, originX, originY, scale);
    for (const auto& hole : interiorRings) hole->tracePath(graphics, originX, originY, scale);
    graphics.endFill();
}

bool Polygon::intersectLines(const TypedArray<double>& xs, const TypedArray<double>& ys) const {
    if (exteriorRing->intersectLines(xs, ys)) return true;
    return std::any_of(interiorRings.begin(), interiorRings.end(),
                       [&](const auto& hole) { return hole->intersectLines(xs, ys); });
}

std::string Polygon::getWKT() const { return "POLYGON " + getWKTBody(); }

std::string Polygon::getWKTBody() const {
    // Without exterior vertices the whole polygon is EMPTY, even if it has holes. Otherwise the
    // exterior's body must come first, as its position is what tells it from the holes.
    if (exteriorRing->getNodeCount() == 0) return "EMPTY";
    std::vector<std::string> rings{exteriorRing->getWKTBody()};
    for (const auto& hole : interiorRings) rings.push_back(hole->getWKTBody());
    return wkt::joined(rings);
}

double Polygon::getPlanarDistance() const {
    double sum = exteriorRing->getPlanarDistance();
    for (const auto& hole : interiorRings) sum += hole->getPlanarDistance();
    return sum;
}

double Polygon::getPlanarArea() const {
    double area = exteriorRing->getPlanarArea();
    // Ring areas are absolute, so the subtraction works whichever way a hole winds: a 10 by 10
    // exterior with a 2 by 3 hole gives 100 - 6 = 94.
    for (const auto& hole : interiorRings) area -= hole->getPlanarArea();
    return area;
}

double Polygon::getGeodesicDistance(std::string_view srsCode) const {
    double sum = exteriorRing->getGeodesicDistance(srsCode);
    for (const auto& hole : interiorRings) sum += hole->getGeodesicDistance(srsCode);
    return sum;
}

double Polygon::getGeodesicArea(std::string_view srsCode) const {
    double area = exteriorRing->getGeodesicArea(srsCode);
    // Each ring keeps its first geodesic area, so a later call with another code gets the same
    // kept values.
    for (const auto& hole : interiorRings) area -= hole->getGeodesicArea(srsCode);
    return area;
}

double Polygon::getEllipsoidalArea(std::string_view srsCode) const {
    double area = exteriorRing->getEllipsoidalArea(srsCode);
    for (const auto& hole : interiorRings) area -= hole->getEllipsoidalArea(srsCode);
    return area;
}

bool Polygon::containPoint(double x, double y) const {
    if (!exteriorRing->containPoint(x, y)) return false;
    return std::none_of(interiorRings.begin(), interiorRings.end(),
                        [&](const auto& hole) { return hole->containPoint(x, y); });
}

}  // namespace vqmap

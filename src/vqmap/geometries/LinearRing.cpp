/*
 * Adds areas and a containment test to the line string, whose vertex lists and bounds it reads
 * directly.
 */
#include "vqmap/geometries/LinearRing.hpp"

#include <cmath>
#include <utility>

#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

LinearRing::LinearRing(TypedArray<double> nodeXs, TypedArray<double> nodeYs)
    : LineString(GeometryType::LINEARRING, std::move(nodeXs), std::move(nodeYs)) {}

std::string LinearRing::getWKT() const { return "LINEARRING " + getWKTBody(); }

double LinearRing::getPlanarArea() const {
    // An empty optional means not yet measured, so an area of 0 is kept too. The absolute value
    // makes the winding direction irrelevant.
    if (!planarArea_) planarArea_ = std::abs(computeArea(xs, ys));
    return *planarArea_;
}

double LinearRing::getGeodesicArea(std::string_view srsCode) const {
    if (!geodesicArea_) geodesicArea_ = ProjHx::getGeodesicArea(srsCode, xs, ys);
    return *geodesicArea_;
}

double LinearRing::getEllipsoidalArea(std::string_view srsCode) const {
    return ProjHx::getEllipsoidalArea(srsCode, xs, ys);
}

bool LinearRing::containPoint(double x, double y) const {
    // The bounds reject far points before the vertices are walked.
    if (x < minX || x > maxX || y < minY || y > maxY) return false;
    return isPointInRing(x, y, xs, ys);
}

}  // namespace vqmap

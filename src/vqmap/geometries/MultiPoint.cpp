/*
 * Widens the point pointers to geometry pointers for the base class; the points stay shared.
 */
#include "vqmap/geometries/MultiPoint.hpp"

namespace vqmap {

MultiPoint::MultiPoint(const std::vector<std::shared_ptr<GeoPoint>>& members)
    : GeometryCollection(GeometryType::MULTIPOINT,
                         std::vector<std::shared_ptr<Geometry>>(members.begin(), members.end())) {}

}  // namespace vqmap

/*
 * Hands the polygons to the base class as geometry pointers, sharing them with the caller.
 */
#include "vqmap/geometries/MultiPolygon.hpp"

namespace vqmap {

MultiPolygon::MultiPolygon(const std::vector<std::shared_ptr<Polygon>>& members)
    : GeometryCollection(GeometryType::MULTIPOLYGON,
                         std::vector<std::shared_ptr<Geometry>>(members.begin(), members.end())) {}

}  // namespace vqmap

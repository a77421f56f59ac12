/*
 * Builds the collection by copying the typed pointers into base-class pointers, so the members
 * stay shared.
 */
#include "vqmap/geometries/MultiLineString.hpp"

namespace vqmap {

MultiLineString::MultiLineString(const std::vector<std::shared_ptr<LineString>>& members)
    : GeometryCollection(GeometryType::MULTILINESTRING,
                         std::vector<std::shared_ptr<Geometry>>(members.begin(), members.end())) {}

}  // namespace vqmap

#pragma once

#include <utility>

#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryCollection.hpp"

namespace vqmap {

// A collection of points with typed access; getWKT writes "MULTIPOINT (...)".
class MultiPoint : public GeometryCollection {
public:
    explicit MultiPoint(const std::vector<std::shared_ptr<GeoPoint>>& members = {});

    // Null for an index beyond the count or a member of another kind.
    std::shared_ptr<GeoPoint> getPoint(std::size_t i) const { return getAs<GeoPoint>(i); }
    void addPoint(std::shared_ptr<GeoPoint> member) { addGeometry(std::move(member)); }

    std::string getWKT() const override { return "MULTIPOINT " + getWKTBody(); }
    std::string getWKTBody() const override { return getMemberBodies(); }
};

}  // namespace vqmap

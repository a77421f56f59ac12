#pragma once

#include <utility>

#include "vqmap/geometries/GeometryCollection.hpp"
#include "vqmap/geometries/Polygon.hpp"

namespace vqmap {

// A collection of polygons with typed access; getWKT writes "MULTIPOLYGON (...)".
class MultiPolygon : public GeometryCollection {
public:
    explicit MultiPolygon(const std::vector<std::shared_ptr<Polygon>>& members = {});

    // Null for an index beyond the count or a member of another kind.
    std::shared_ptr<Polygon> getPolygon(std::size_t i) const { return getAs<Polygon>(i); }
    void addPolygon(std::shared_ptr<Polygon> member) { addGeometry(std::move(member)); }

    std::string getWKT() const override { return "MULTIPOLYGON " + getWKTBody(); }
    std::string getWKTBody() const override { return getMemberBodies(); }
};

}  // namespace vqmap

#pragma once

#include <utility>

#include "vqmap/geometries/GeometryCollection.hpp"
#include "vqmap/geometries/LineString.hpp"

namespace vqmap {

// A collection of line strings with typed access; getWKT writes "MULTILINESTRING (...)".
class MultiLineString : public GeometryCollection {
public:
    explicit MultiLineString(const std::vector<std::shared_ptr<LineString>>& members = {});

    // Null for an index beyond the count or a member of another kind.
    std::shared_ptr<LineString> getLineString(std::size_t i) const { return getAs<LineString>(i); }
    void addLineString(std::shared_ptr<LineString> member) { addGeometry(std::move(member)); }

    std::string getWKT() const override { return "MULTILINESTRING " + getWKTBody(); }
    std::string getWKTBody() const override { return getMemberBodies(); }
};

}  // namespace vqmap

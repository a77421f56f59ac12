#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {

// A list of member geometries, shared, not copied. Bounds cover every member as added; measures
// are sums over the members and tests are true when any member's is.
class GeometryCollection : public Geometry {
public:
    std::vector<std::shared_ptr<Geometry>> geometries;

    // Null members are dropped.
    explicit GeometryCollection(std::vector<std::shared_ptr<Geometry>> members = {});

    // Null for an index at or beyond the count.
    std::shared_ptr<Geometry> getGeometry(std::size_t i) const;
    std::size_t getCount() const { return geometries.size(); }
    std::size_t geomCount() const { return geometries.size(); }
    // Widens the bounds by the member's and appends it; a null member is ignored.
    void addGeometry(std::shared_ptr<Geometry> geometry);

    void render(DisplayNode& node, double originX, double originY, double scale,
                const std::shared_ptr<const GeometryStyle>& style) override;
    bool intersectLines(const TypedArray<double>& xs, const TypedArray<double>& ys) const override;
    bool intersectBox(const Extent& extent) const override;
    std::string getWKT() const override;
    std::string getWKTBody() const override;
    double getPlanarDistance() const override;
    double getPlanarArea() const override;
    double getGeodesicDistance(std::string_view srsCode) const override;
    double getGeodesicArea(std::string_view srsCode) const override;
    double getEllipsoidalArea(std::string_view srsCode) const override;
    // Mean of the members' centroids; (NaN, NaN) when empty.
    Coord getCentroid() const override;
    // The first member's base; (NaN, NaN) when empty.
    Coord getBase() const override;
    bool containPoint(double x, double y) const override;

protected:
    GeometryCollection(GeometryType kind, std::vector<std::shared_ptr<Geometry>> members);
    // The members' texts after their tags, as the typed collections list them.
    std::string getMemberBodies() const;
    // The typed collections' getX: the member as that class, or null when it is another kind.
    template <typename T>
    std::shared_ptr<T> getAs(std::size_t i) const {
        return std::dynamic_pointer_cast<T>(getGeometry(i));
    }
};

}  // namespace vqmap

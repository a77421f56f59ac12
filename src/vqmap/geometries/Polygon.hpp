#pragma once

#include <memory>
#include <vector>

#include "vqmap/geometries/LinearRing.hpp"

namespace vqmap {

// An exterior ring with holes. The rings are shared, not copied; the bounds are the exterior's
// as they stand at construction.
class Polygon : public Geometry {
public:
    std::shared_ptr<LinearRing> exteriorRing;
    std::vector<std::shared_ptr<LinearRing>> interiorRings;

    // A null exterior stands for an empty ring; null holes are dropped.
    explicit Polygon(std::shared_ptr<LinearRing> exterior = nullptr,
                     std::vector<std::shared_ptr<LinearRing>> holes = {});

    // Fills the exterior and every hole together with the even-odd rule, so holes stay empty.
    void render(DisplayNode& node, double originX, double originY, double scale,
                const std::shared_ptr<const GeometryStyle>& style) override;
    // The exterior, then each hole; true at the first hit.
    bool intersectLines(const TypedArray<double>& xs, const TypedArray<double>& ys) const override;
    std::string getWKT() const override;
    std::string getWKTBody() const override;
    // Exterior plus every hole.
    double getPlanarDistance() const override;
    // Exterior minus every hole.
    double getPlanarArea() const override;
    double getGeodesicDistance(std::string_view srsCode) const override;
    double getGeodesicArea(std::string_view srsCode) const override;
    double getEllipsoidalArea(std::string_view srsCode) const override;
    Coord getCentroid() const override { return exteriorRing->getCentroid(); }
    Coord getBase() const override { return exteriorRing->getBase(); }
    // In the exterior and in no hole.
    bool containPoint(double x, double y) const override;
};

}  // namespace vqmap

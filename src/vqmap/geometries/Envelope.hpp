#pragma once

#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {

// A box drawn from one corner to the other. start and end are kept as drawn; the bounds are
// kept ordered. Measures are planar in map units, geodesic requests included.
class Envelope : public Geometry {
public:
    explicit Envelope(const Coord& start = Coord{}, const Coord& end = Coord{});

    // Each moves one corner coordinate and re-orders the bounds.
    void setStartX(double x);
    void setStartY(double y);
    void setEndX(double x);
    void setEndY(double y);
    double getStartX() const { return start_.x; }
    double getStartY() const { return start_.y; }
    double getEndX() const { return end_.x; }
    double getEndY() const { return end_.y; }

    // A filled rectangle over the bounds.
    void render(DisplayNode& node, double originX, double originY, double scale,
                const std::shared_ptr<const GeometryStyle>& style) override;
    // Bounds overlap, touching included.
    bool intersectBox(const Extent& extent) const override;
    // A closed polygon ring over the bounds, anticlockwise from the lower-left corner.
    std::string getWKT() const override;
    std::string getWKTBody() const override;
    double getPlanarDistance() const override;
    double getPlanarArea() const override;
    double getGeodesicDistance(std::string_view) const override { return getPlanarDistance(); }
    double getGeodesicArea(std::string_view) const override { return getPlanarArea(); }
    double getEllipsoidalArea(std::string_view) const override { return getPlanarArea(); }
    Coord getCentroid() const override;
    // The start corner.
    Coord getBase() const override { return start_; }

private:
    Coord start_;
    Coord end_;

    void orderBounds();
};

}  // namespace vqmap

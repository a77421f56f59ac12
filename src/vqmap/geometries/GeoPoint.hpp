#pragma once

#include <memory>

#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {

// One point. It draws as a copy of its style's symbol (the marker), made once per style object.
class GeoPoint : public Geometry {
public:
    double centerX = 0;
    double centerY = 0;
    // The style last drawn with and the marker made from its symbol; null until first drawn.
    std::shared_ptr<const GeometryStyle> style;
    std::shared_ptr<DisplayNode> marker;

    explicit GeoPoint(const Coord& coord = Coord{});

    // Moves the point and collapses the bounds onto it.
    void setCoord(const Coord& coord);

    // Replaces the marker in the node when the style object differs from the last one; the
    // marker stays at the node's origin, which the caller places at the point.
    void render(DisplayNode& node, double originX, double originY, double scale,
                const std::shared_ptr<const GeometryStyle>& newStyle) override;
    // Edges of the box included.
    bool intersectBox(const Extent& extent) const override;
    // "POINT (x y)", or "POINT EMPTY" when either coordinate is NaN.
    std::string getWKT() const override;
    std::string getWKTBody() const override;
    Coord getCentroid() const override { return Coord{centerX, centerY}; }
    Coord getBase() const override { return Coord{centerX, centerY}; }
};

}  // namespace vqmap

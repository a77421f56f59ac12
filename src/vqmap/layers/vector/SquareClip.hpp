#pragma once

#include <span>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/vectortiles/VectorTileGeometry.hpp"

namespace vqmap {

// Cuts tile geometry to a box (tile units), so that a cell drawn from its ancestor tile draws only
// what falls near it: rings by Sutherland-Hodgman (a ring stays one ring, edges along the box where
// it was cut), lines into the runs inside the box. Points on the box count as inside. Coordinates
// stay reals: a cut falls between tile units. The box should hold a margin around what is shown,
// so that the cut edges and ends lie outside the picture.
class SquareClip {
public:
    struct Point {
        double x;
        double y;
    };

    explicit SquareClip(const Extent& box) : box_(box) {}

    // The ring cut to the box, open like the input; empty when nothing of it is inside.
    const std::vector<Point>& ring(std::span<const TilePoint> ring);
    // The line's runs inside the box, each of at least 2 points.
    const std::vector<std::vector<Point>>& line(std::span<const TilePoint> line);

private:
    bool inside(const Point& p) const {
        return p.x >= box_.minX && p.x <= box_.maxX && p.y >= box_.minY && p.y <= box_.maxY;
    }
    // The part of segment a-b inside the box (Liang-Barsky); false when none.
    bool cutSegment(Point& a, Point& b) const;

    Extent box_;
    std::vector<Point> ring_;
    std::vector<Point> scratch_;
    std::vector<std::vector<Point>> runs_;
};

}  // namespace vqmap

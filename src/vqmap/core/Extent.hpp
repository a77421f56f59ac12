#pragma once

#include <string>
#include <string_view>

#include "vqmap/core/Coord.hpp"

namespace vqmap {

// An axis-aligned box in map units. Never normalised: a box built with a minimum above its
// maximum stays so, and its spans are then negative.
struct Extent {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    // Reads "minX,minY,maxX,maxY"; blanks around commas are allowed, each piece contributes its
    // leading number, and a missing or non-numeric piece gives NaN for that edge.
    static Extent fromString(std::string_view text);
    // The four edges in constructor order, shortest round-trip numbers joined by "," (no blanks).
    std::string toString() const;

    // Same centre, both spans scaled by f.
    Extent zoom(double f) const;
    Extent move(double dx, double dy) const;
    // Grows this box in place to cover other as well.
    void join(const Extent& other);

    // Edges count as inside.
    bool pointInside(double x, double y) const;
    bool pointOutside(double x, double y) const;
    // The other box is given as its minimum x, minimum y, maximum x, maximum y. Touching boxes
    // intersect; insideBox and containBox are strict, so equal boxes are neither.
    bool intersectBox(double x1, double y1, double x2, double y2) const;
    bool insideBox(double x1, double y1, double x2, double y2) const;
    bool containBox(double x1, double y1, double x2, double y2) const;

    double getSpanX() const { return maxX - minX; }
    double getSpanY() const { return maxY - minY; }
    // Fresh values: a caller may convert them in place without touching the box.
    Coord getMin() const { return Coord{minX, minY}; }
    Coord getMax() const { return Coord{maxX, maxY}; }
    // The same four values under their property names.
    double get_spanX() const { return getSpanX(); }
    double get_spanY() const { return getSpanY(); }
    Coord get_min() const { return getMin(); }
    Coord get_max() const { return getMax(); }

    friend bool operator==(const Extent&, const Extent&) = default;
};

}  // namespace vqmap

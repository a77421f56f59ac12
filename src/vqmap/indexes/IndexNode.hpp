#pragma once

#include <cstdint>
#include <limits>

namespace vqmap {

// One node of a QuadTree. Leaves sit at the tree's fixed depth and hold every box that reaches
// them; inner nodes that received boxes have all four children, empty ones included, stored
// side by side (south-west, south-east, north-west, north-east) so that one visit reads all four
// bounds. Boxes are never duplicated, so a node's bounds are the union of the boxes below it,
// not its quadrant; an empty node keeps inverted bounds and is never entered.
struct IndexNode {
    static constexpr uint32_t NO_CHILDREN = 0xFFFFFFFF;

    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    // The boxes of this subtree: a run of the tree's box lists, which hold the boxes leaf by
    // leaf in search order.
    uint32_t boxBegin = 0;
    uint32_t boxEnd = 0;
    // The tree's record of this node's four children, or NO_CHILDREN.
    uint32_t children = NO_CHILDREN;
    int16_t depth = 0;
    bool isLeaf = false;
    // Every box below has minimum <= maximum on both axes (no empty geometry), so when the
    // node lies inside a query all its boxes meet it.
    bool regular = true;

    bool hasChildren() const { return children != NO_CHILDREN; }
    bool meets(double x1, double y1, double x2, double y2) const {
        return !(x1 > maxX || x2 < minX || y1 > maxY || y2 < minY);
    }
    bool insideOf(double x1, double y1, double x2, double y2) const {
        return x1 <= minX && maxX <= x2 && y1 <= minY && maxY <= y2;
    }
};

}  // namespace vqmap

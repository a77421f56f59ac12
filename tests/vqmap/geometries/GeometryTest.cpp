// The engine's own vertex-list rules: orientation at the top vertex, the half-open even-odd ring
// test, the line-through-segment intersection with its quick rejection, and the shoelace area.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

using List = std::vector<double>;

TypedArray<double> arr(const List& v) { return TypedArray<double>(v); }

const List squareXs{0, 0, 1, 1, 0};  // (0,0) (0,1) (1,1) (1,0) (0,0): clockwise
const List squareYs{0, 1, 1, 0, 0};

struct OrientationRow {
    std::string name;
    List xs, ys;
    bool clockwise;
};

TEST(GeometryIsClockwise, DecidesAtTheFirstTopVertex) {
    const std::vector<OrientationRow> rows{
        {"unit square drawn up first", squareXs, squareYs, true},
        {"unit square reversed", {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, false},
        {"three vertices are never clockwise", {0, 0, 1}, {0, 1, 1}, false},
        {"empty", {}, {}, false},
        // Top vertex at index 0: its previous neighbour is the last-but-one vertex.
        {"top vertex first, clockwise", {0, 1, 0, -1, 0}, {2, 0, -1, 0, 2}, true},
        {"top vertex first, anticlockwise", {0, -1, 0, 1, 0}, {2, 0, -1, 0, 2}, false},
        // Top vertex at the last index (an unclosed ring): its next neighbour is vertex 1.
        {"top vertex last", {0, 1, 0.5, 0.5}, {0, 0, -1, 2}, true},
        // Collinear neighbours (c = 0): decided by previous x < next x.
        {"flat top, previous left of next", {1, 2, 1, 0, 1}, {1, 1, 0, 1, 1}, true},
        {"flat top, previous right of next", {1, 0, 1, 2, 1}, {1, 1, 0, 1, 1}, false},
        // A bow tie with two top vertices of opposite turn: the first one decides.
        {"equal tops, first wins", {0, 2, 2, 0, 0}, {2, 0, 2, 0, 2}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Geometry::isClockwise(arr(row.xs), arr(row.ys)), row.clockwise) << row.name;
    }
}

struct RingRow {
    std::string name;
    double x, y;
    bool inside;
};

TEST(GeometryIsPointInRing, BottomEdgeInsideTopEdgeOutside) {
    const std::vector<RingRow> rows{
        {"centre", 0.5, 0.5, true},
        {"right of the square", 1.5, 0.5, false},
        {"left of the square", -0.5, 0.5, false},
        {"on the bottom edge", 0.5, 0, true},
        {"on the top edge", 0.5, 1, false},
        {"on the left edge", 0, 0.5, true},
        {"on the right edge", 1, 0.5, false},
        {"below", 0.5, -0.1, false},
        {"above", 0.5, 1.1, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Geometry::isPointInRing(row.x, row.y, arr(squareXs), arr(squareYs)), row.inside) << row.name;
    }
}

TEST(GeometryIsPointInRing, OpenOrShortRingsAreNeverEntered) {
    EXPECT_FALSE(Geometry::isPointInRing(0.2, 0.2, arr({0, 1, 0}), arr({0, 0, 1})));
    EXPECT_FALSE(Geometry::isPointInRing(0, 0, arr({}), arr({})));
}

TEST(GeometryIsPointInRing, HonoursTheEvenOddRuleOnASelfOverlappingRing) {
    // The square walked twice: every crossing counts twice, so nothing is inside.
    const List xs{0, 0, 1, 1, 0, 0, 1, 1, 0};
    const List ys{0, 1, 1, 0, 0, 1, 1, 0, 0};
    EXPECT_FALSE(Geometry::isPointInRing(0.5, 0.5, arr(xs), arr(ys)));
}

struct IntersectRow {
    std::string name;
    List xs1, ys1, xs2, ys2;
    bool meets;
};

TEST(GeometryIsIntersect, MeetsWhereTheSecondSegmentCrossesTheLineThroughTheFirst) {
    const std::vector<IntersectRow> rows{
        {"crossing diagonals", {0, 2}, {0, 2}, {0, 2}, {2, 0}, true},
        // Q1x == Q2x defeats the left-of skip even though P lies wholly left of Q.
        {"vertical second segment far right", {0, 1}, {0, 0}, {5, 5}, {-1, 1}, true},
        // The same segment tilted so that Q1x < Q2x: the skip applies.
        {"tilted second segment far right", {0, 1}, {0, 0}, {5, 6}, {-1, 1}, false},
        // Horizontal second segment above a vertical first one: Q1y == Q2y defeats the skip
        // below, and the line x = 0 meets it.
        {"horizontal second segment above", {0, 0}, {0, 1}, {-1, 1}, {5, 5}, true},
        {"parallel segments", {0, 1}, {0, 0}, {0, 1}, {1, 1}, false},
        {"collinear overlapping segments", {0, 2}, {0, 0}, {1, 3}, {0, 0}, false},
        {"second segment misses the line", {0, 1}, {0, 0}, {0, 1}, {1, 2}, false},
        {"touching at an end", {0, 1}, {0, 0}, {1, 1}, {0, 1}, true},
        {"first polyline of one vertex", {0}, {0}, {0, 1}, {-1, 1}, false},
        {"second polyline of one vertex", {0, 1}, {0, 0}, {0}, {0}, false},
        {"hit on a later segment pair", {0, 1, 1}, {0, 0, 1}, {9, 0.5, 2}, {9, 0.5, 0.5}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Geometry::isIntersect(arr(row.xs1), arr(row.ys1), arr(row.xs2), arr(row.ys2)), row.meets) << row.name;
    }
}

TEST(GeometryComputeArea, SignedShoelaceOfClosedRings) {
    EXPECT_DOUBLE_EQ(Geometry::computeArea(arr(squareXs), arr(squareYs)), -1);  // clockwise
    EXPECT_DOUBLE_EQ(Geometry::computeArea(arr({0, 1, 1, 0, 0}), arr({0, 0, 1, 1, 0})), 1);
    EXPECT_EQ(Geometry::computeArea(arr({0, 1, 1}), arr({0, 0, 1})), 0) << "fewer than 4 vertices";
    EXPECT_EQ(Geometry::computeArea(arr({0, 1, 1, 0, 0}), arr({0, 0, 1, 1})), 0) << "lists of unequal length";
}

TEST(GeometryComputeDistance, SumsStraightSegments) {
    EXPECT_DOUBLE_EQ(Geometry::computeDistance(arr(squareXs), arr(squareYs)), 4);
    EXPECT_DOUBLE_EQ(Geometry::computeDistance(arr({0, 3}), arr({0, 4})), 5);
    EXPECT_EQ(Geometry::computeDistance(arr({7}), arr({7})), 0);
}

TEST(GeometryComputeExtent, EmptyListsGiveAnInvertedBox) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Geometry::computeExtent(arr({}), arr({})), (Extent{inf, inf, -inf, -inf}));
    EXPECT_EQ(Geometry::computeExtent(arr({3, -1, 2}), arr({5, 0, 9})), (Extent{-1, 0, 3, 9}));
}

}  // namespace
}  // namespace vqmap

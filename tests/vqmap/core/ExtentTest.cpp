/*
 * Pins down the arithmetic of a box held as four doubles: reading it from and writing it to
 * comma-separated text, scaling, shifting, joining, and testing it against points and other boxes.
 * The tests build a box, call an operation and compare edges, often over a table of rows. Three
 * conventions run through the expectations: NaN marks an unset edge, touching counts for points
 * and intersection but not for one box lying inside another, and an inverted box is kept as given.
 * join changes its box in place, while zoom leaves its box alone and returns the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap {
namespace {

// EXPECT_DOUBLE_EQ forgives a few units in the last place, but a NaN edge fails it because NaN
// equals nothing, so unset edges need std::isnan instead.
void expectBox(const Extent& actual, double minX, double minY, double maxX, double maxY) {
    EXPECT_DOUBLE_EQ(actual.minX, minX);
    EXPECT_DOUBLE_EQ(actual.minY, minY);
    EXPECT_DOUBLE_EQ(actual.maxX, maxX);
    EXPECT_DOUBLE_EQ(actual.maxY, maxY);
}

// The edges stand in the order minX, minY, maxX, maxY, which the got array in the loop has to
// match.
struct ParseRow {
    std::string name;
    std::string text;
    double edges[4];  // NaN where the edge must come out unset
};

TEST(ExtentFromString, ReadsLeadingNumbersOfTheFirstFourPieces) {
    const double nan = std::nan("");
    // Pieces are counted by commas, so a bad piece costs its own edge without shifting the later
    // ones: "1,abc,3,4" still puts 3 into maxX.
    const std::vector<ParseRow> rows = {
        {"mercator world with blanks",
         "-20037508.3392, -20037508.3392, 20037508.3392, 20037508.3392",
         {-20037508.3392, -20037508.3392, 20037508.3392, 20037508.3392}},
        {"plain", "120,22,122,25.5", {120, 22, 122, 25.5}},
        {"tabs and line ends round commas", "1\t,\n2 ,\r\n3,  4", {1, 2, 3, 4}},
        {"three numbers leave maxY unset", "1,2,3", {1, 2, 3, nan}},
        {"a fifth number is ignored", "1,2,3,4,5", {1, 2, 3, 4}},
        {"trailing text after a number is ignored", "1m,2deg,3x,4", {1, 2, 3, 4}},
        {"non-numeric piece gives NaN for that edge only", "1,abc,3,4", {1, nan, 3, 4}},
        {"empty pieces give NaN", ",,,", {nan, nan, nan, nan}},
        {"empty text", "", {nan, nan, nan, nan}},
        {"exponents and signs", "+1e3,-2.5E-1,.5,7", {1000, -0.25, 0.5, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Extent box = Extent::fromString(row.text);
        const double got[4] = {box.minX, box.minY, box.maxX, box.maxY};
        for (int i = 0; i < 4; ++i) {
            // NaN is unequal even to itself, so an unset edge needs its own branch; the equality
            // check would fail on a correct result.
            if (std::isnan(row.edges[i])) {
                EXPECT_TRUE(std::isnan(got[i])) << "edge " << i;
            } else {
                EXPECT_DOUBLE_EQ(got[i], row.edges[i]) << "edge " << i;
            }
        }
    }
}

TEST(ExtentToString, JoinsShortestNumbersWithCommas) {
    EXPECT_EQ(Extent(120, 22, 122, 25.5).toString(), "120,22,122,25.5");
    // Very small and very large numbers switch to exponents, and a positive exponent carries its
    // sign: 1e21 prints as 1e+21.
    EXPECT_EQ(Extent(-0.1, 1e-7, 1e21, 0).toString(), "-0.1,1e-7,1e+21,0");
    // Round trip keeps every bit of the Mercator world box.
    const Extent world{-20037508.342789244, -20037508.342789244, 20037508.342789244, 20037508.342789244};
    EXPECT_EQ(Extent::fromString(world.toString()), world);
}

TEST(ExtentZoom, ScalesBothSpansAboutTheCentre) {
    const Extent box{0, 0, 10, 4};
    // The centre (5, 2) stays put while the half spans 5 and 2 double to 10 and 4, giving -5..15
    // and -2..6. A factor above 1 grows the box and one below 1 shrinks it.
    expectBox(box.zoom(2), -5, -2, 15, 6);
    EXPECT_EQ(box.zoom(1), box);
    expectBox(box.zoom(0.5), 2.5, 1, 7.5, 3);
    expectBox(box, 0, 0, 10, 4);  // the original is not changed
}

// Both ends of an axis take the same offset, so the spans stay: 0..10 moved by 3 is 3..13.
TEST(ExtentMove, ShiftsEveryEdge) { expectBox(Extent(0, 0, 10, 4).move(3, -1), 3, -1, 13, 3); }

TEST(ExtentJoin, GrowsToCoverBothBoxes) {
    Extent box{0, 0, 10, 10};
    // Each join starts from the result of the one before, so these steps depend on their order. A
    // contained box changes nothing; the last one lies apart from the box, and the gap between
    // them is covered too.
    box.join(Extent{2, 2, 5, 5});
    expectBox(box, 0, 0, 10, 10);
    box.join(Extent{-1, 3, 4, 12});
    expectBox(box, -1, 0, 10, 12);
    box.join(Extent{20, -5, 30, 1});
    expectBox(box, -1, -5, 30, 12);
}

TEST(ExtentPointInside, EdgesAndCornersCountAsInside) {
    const Extent box{0, 0, 10, 4};
    const double inside[][2] = {{0, 0}, {10, 4}, {0, 4}, {10, 0}, {5, 0}, {0, 2}, {10, 2}, {5, 4}, {5, 2}};
    for (const auto& p : inside) {
        EXPECT_TRUE(box.pointInside(p[0], p[1])) << p[0] << "," << p[1];
        EXPECT_FALSE(box.pointOutside(p[0], p[1])) << p[0] << "," << p[1];
    }
    // Comparisons with NaN are false, so the NaN point is not inside. pointOutside must still say
    // true for it, which separate less-than and greater-than tests would not do.
    const double outside[][2] = {{-1e-9, 2}, {10.000001, 2}, {5, -0.5}, {5, 4.5}, {std::nan(""), 2}};
    for (const auto& p : outside) {
        EXPECT_FALSE(box.pointInside(p[0], p[1])) << p[0] << "," << p[1];
        EXPECT_TRUE(box.pointOutside(p[0], p[1])) << p[0] << "," << p[1];
    }
}

// The answers are seen from one fixed box, 0..10 both ways. inside and contains cannot both hold,
// since both are strict.
struct BoxRow {
    std::string name;
    Extent other;
    bool intersects;
    bool inside;    // this box strictly inside other
    bool contains;  // other strictly inside this box
};

TEST(ExtentBoxTests, TouchingIntersectsAndStrictnessOfInsideAndContain) {
    const Extent box{0, 0, 10, 10};
    // Each "just apart" row misses on a single side, so one wrong comparison in intersectBox shows
    // up by itself. For the strict tests one shared edge is enough to fail: -1..11 by 0..11
    // surrounds the box except at minY, where 0 equals 0.
    const std::vector<BoxRow> rows = {
        {"equal box", {0, 0, 10, 10}, true, false, false},
        {"shares the right edge", {10, 0, 20, 10}, true, false, false},
        {"shares a corner only", {10, 10, 20, 20}, true, false, false},
        {"just apart on the right", {10.5, 0, 20, 10}, false, false, false},
        {"just apart above", {0, 10.5, 10, 20}, false, false, false},
        {"just apart on the left", {-5, 0, -0.5, 10}, false, false, false},
        {"just apart below", {0, -5, 10, -0.5}, false, false, false},
        {"strictly larger", {-1, -1, 11, 11}, true, true, false},
        {"larger but sharing the bottom edge", {-1, 0, 11, 11}, true, false, false},
        {"strictly smaller", {1, 1, 9, 9}, true, false, true},
        {"smaller but touching the left edge", {0, 1, 9, 9}, true, false, false},
        {"overlapping corner", {5, 5, 15, 15}, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Extent& o = row.other;
        EXPECT_EQ(box.intersectBox(o.minX, o.minY, o.maxX, o.maxY), row.intersects);
        EXPECT_EQ(box.insideBox(o.minX, o.minY, o.maxX, o.maxY), row.inside);
        EXPECT_EQ(box.containBox(o.minX, o.minY, o.maxX, o.maxY), row.contains);
    }
}

TEST(ExtentDerived, SpansAndFreshCorners) {
    Extent box{120, 22, 122, 25.5};
    EXPECT_DOUBLE_EQ(box.getSpanX(), 2);
    EXPECT_DOUBLE_EQ(box.getSpanY(), 3.5);

    Coord first = box.getMin();
    const Coord second = box.getMin();
    EXPECT_EQ(first, second);
    EXPECT_NE(&first, &second);
    first.x = 0;  // changing a read corner leaves the box alone
    EXPECT_DOUBLE_EQ(box.minX, 120);
    // A corner is a Coord whose third component is 0.
    EXPECT_EQ(box.getMax(), (Coord{122, 25.5, 0}));

    // Not normalised: an inverted box keeps its order and has negative spans.
    const Extent inverted{10, 10, 0, 0};
    EXPECT_DOUBLE_EQ(inverted.getSpanX(), -10);
    // No x is both at least 10 and at most 0, so even the midpoint of an inverted box is outside
    // it.
    EXPECT_FALSE(inverted.pointInside(5, 5));
}

// The property names read the same derived values, inverted boxes included.
TEST(ExtentDerived, PropertyNamesReadTheDerivedValues) {
    struct Row {
        const char* name;
        Extent box;
        double spanX, spanY;
    };
    const Row rows[] = {
        {"city box", {120, 22, 122, 25.5}, 2, 3.5},
        {"inverted", {10, 20, 0, 5}, -10, -15},
    };
    for (const Row& row : rows) {
        // Exact comparison is fine here because these edges and their differences, such as 25.5 -
        // 22 = 3.5, have exact binary forms.
        EXPECT_EQ(row.box.get_spanX(), row.spanX) << row.name;
        EXPECT_EQ(row.box.get_spanY(), row.spanY) << row.name;
        EXPECT_EQ(row.box.get_min(), (Coord{row.box.minX, row.box.minY, 0})) << row.name;
        EXPECT_EQ(row.box.get_max(), (Coord{row.box.maxX, row.box.maxY, 0})) << row.name;
    }
}

}  // namespace
}  // namespace vqmap

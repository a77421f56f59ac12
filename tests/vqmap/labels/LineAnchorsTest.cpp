/*
 * Runs findLineAnchors over a table of polylines, given as flat x, y pairs with y down, and
 * compares the anchors' positions and reading angles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vqmap/labels/LineAnchors.hpp"

namespace vqmap {

TEST(LineAnchors, LabelsTheStraightestLongEnoughStretchUpright) {
    struct Row {
        const char* name;
        std::vector<double> line;
        double length;
        double spacing;
        std::vector<LineAnchor> expected;
    };
    // An anchor is the label's middle: length 100 from x = 0 gives 50, and spacing 300 the next at
    // 350. On the diagonal, 25 along is 17.6777 each way, and the direction of 135 degrees turns
    // to -45.
    const Row rows[] = {
        {"a straight line: one per spacing", {0, 0, 600, 0}, 100, 300, {{50, 0, 0}, {350, 0, 0}}},
        {"drawn right to left: still upright", {300, 0, 0, 0}, 100, 1000, {{250, 0, 0}}},
        {"downwards to the left: turned to read", {100, 0, 0, 100}, 50, 1000, {{82.3223, 17.6777, -45}}},
        {"too short", {0, 0, 90, 0}, 100, 300, {}},
        // A zigzag then a straight leg: the label goes on the leg, not across the corners.
        {"a bent line: on its straight leg", {0, 0, 20, 20, 40, 0, 60, 20, 80, 0, 180, 0}, 90, 1000, {{125, 0, 0}}},
        {"a sharp turn everywhere: none", {0, 0, 40, 0, 40, 40, 80, 40, 80, 80}, 60, 1000, {}},
    };
    for (const Row& row : rows) {
        const std::vector<LineAnchor> got = findLineAnchors(row.line, row.length, row.spacing);
        // Fatal, since the loop below indexes both lists by one count.
        ASSERT_EQ(got.size(), row.expected.size()) << row.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, row.expected[i].x, 4.01) << row.name;  // window starts are tried every 4 px
            EXPECT_NEAR(got[i].y, row.expected[i].y, 4.01) << row.name;
            EXPECT_NEAR(got[i].angle, row.expected[i].angle, 1e-6) << row.name;
        }
    }
}

}  // namespace vqmap

#include <gtest/gtest.h>

#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

TEST(Graphics, HitsFillsByTheEvenOddRuleAndLinesWithinHalfTheirWidth) {
    Graphics g;
    // A square with a square hole, as one fill (a polygon with a ring).
    g.beginFill(0x00FF00, 0);  // invisible fills are still hit
    g.drawRect(0, 0, 100, 100);
    g.drawRect(25, 25, 50, 50);
    g.endFill();
    // A line outside any fill.
    g.lineStyle(4, 0x0000FF);
    g.moveTo(200, 0);
    g.lineTo(200, 100);
    struct Row {
        const char* name;
        double x, y;
        bool hit;
    };
    const Row rows[] = {
        {"ring", 10, 10, true},
        {"hole", 50, 50, false},
        {"outside", 150, 50, false},
        {"line centre", 200, 50, true},
        {"line edge", 201.9, 50, true},
        {"past line edge", 202.5, 50, false},
        {"past line end", 200, 104, false},
    };
    for (const Row& row : rows) EXPECT_EQ(g.hitTest(row.x, row.y), row.hit) << row.name;

    const Rect bounds = g.getBounds();
    EXPECT_EQ(bounds.x, 0);
    EXPECT_EQ(bounds.right(), 202);  // half the line width past the path
    g.clear();
    EXPECT_FALSE(g.hitTest(10, 10));
    EXPECT_TRUE(g.getBounds().isEmpty());
}

TEST(Graphics, ClosesAnOpenFillAndLeavesLineOnlyPathsUnfilled) {
    Graphics fill;
    fill.beginFill(0xFF0000);
    fill.moveTo(0, 0);
    fill.lineTo(100, 0);
    fill.lineTo(0, 100);  // never closed, never ended
    EXPECT_TRUE(fill.hitTest(20, 20));
    EXPECT_FALSE(fill.hitTest(80, 80));

    Graphics line;
    line.lineStyle(1, 0);
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    line.lineTo(0, 100);
    EXPECT_FALSE(line.hitTest(20, 20));
    EXPECT_TRUE(line.hitTest(50, 0));
}

}  // namespace
}  // namespace vqmap

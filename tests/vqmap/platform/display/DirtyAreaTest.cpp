#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "vqmap/platform/display/DirtyArea.hpp"

namespace vqmap {
namespace {

bool inside(const Rect& small, const Rect& big) {
    return big.x <= small.x && big.y <= small.y && big.right() >= small.right() && big.bottom() >= small.bottom();
}

TEST(DirtyArea, MergesNeighboursButNotStripsThatOnlyCrossAtACorner) {
    DirtyArea area;
    area.add(Rect{0, 0, 256, 256});
    area.add(Rect{256, 0, 256, 256});  // the next tile of a row
    ASSERT_EQ(area.rects().size(), 1u);
    EXPECT_EQ(area.rects()[0], (Rect{0, 0, 512, 256}));

    // The top row and the left column of a ring of fading tiles: their box is mostly the inside.
    DirtyArea ring;
    ring.add(Rect{0, 0, 1024, 258});
    ring.add(Rect{0, 0, 258, 1024});
    EXPECT_EQ(ring.rects().size(), 2u);

    DirtyArea nothing;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    nothing.add(Rect{5, 5, 0, 10});
    nothing.add(Rect{5, 5, -3, 10});
    nothing.add(Rect{nan, 5, nan, 10});
    EXPECT_TRUE(nothing.isEmpty());
}

// Whatever comes in, at most `limit` rectangles are kept and every one added lies inside one.
TEST(DirtyArea, KeepsAtMostItsLimitAndEveryRectangleAddedInsideOne) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1000), size(1, 120);
    DirtyArea area(6);
    std::vector<Rect> added;
    for (int i = 0; i < 200; ++i) {
        added.push_back(Rect{at(random), at(random), size(random), size(random)});
        area.add(added.back());
        ASSERT_LE(area.rects().size(), 6u);
    }
    for (const Rect& r : added) {
        bool held = false;
        for (const Rect& kept : area.rects()) held = held || inside(r, kept);
        EXPECT_TRUE(held) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    area.clear();
    EXPECT_TRUE(area.isEmpty());
}

}  // namespace
}  // namespace vqmap

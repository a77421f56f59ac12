#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PenPaths.hpp"

namespace vqmap_bake {
namespace {

double length(const std::vector<vqmap::Point>& line) {
    double sum = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        sum += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return sum;
}

TEST(PenPaths, DashesRunOnAcrossVerticesAsAlongOneStraightLine) {
    // 8 on, 5 off, no cap: dashes at 0, 13, 26, ... along the line, whatever its vertices.
    const std::vector<vqmap::Point> straight{{0, 0}, {95, 0}};
    const std::vector<vqmap::Point> bent{{0, 0}, {10, 0}, {30, 0}, {44, 0}, {44, 51}};  // also 95 long
    const auto one = pen_paths::dashes(straight, 8, 5, 0);
    ASSERT_EQ(one.size(), 8u);  // starts 0, 13, .., 91; the last is cut at 95
    EXPECT_DOUBLE_EQ(length(one.front()), 8);
    EXPECT_DOUBLE_EQ(length(one.back()), 4);
    EXPECT_DOUBLE_EQ(one[1].front().x, 13);

    const auto turned = pen_paths::dashes(bent, 8, 5, 0);
    ASSERT_EQ(turned.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(length(turned[i]), length(one[i]), 1e-9);
    }
    // The dash 26..34 runs on through the vertex at 30, the dash 39..47 turns the corner at 44.
    EXPECT_EQ(turned[2].size(), 3u);
    EXPECT_EQ(turned[3].size(), 3u);
    EXPECT_EQ(turned[3].back(), (vqmap::Point{44, 3}));
    EXPECT_EQ(turned[4].size(), 2u);
}

TEST(PenPaths, RoundCapsShortenEachDashByTheWidth) {
    const auto dashes = pen_paths::dashes({{0, 0}, {100, 0}}, 8, 5, 2);
    ASSERT_FALSE(dashes.empty());
    // Drawn from 1 to 7: with a cap of radius 1 at each end it covers 0..8.
    EXPECT_DOUBLE_EQ(dashes[0].front().x, 1);
    EXPECT_DOUBLE_EQ(dashes[0].back().x, 7);
}

TEST(PenPaths, PiecesShareTheirJointsAndStayWithinTheSpan) {
    std::vector<vqmap::Point> line;
    for (int i = 0; i <= 100; ++i) line.push_back(vqmap::Point{i * 10.0, (i % 2) * 3.0});
    const auto pieces = pen_paths::pieces(line, 128);
    ASSERT_GT(pieces.size(), 1u);
    std::size_t points = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(pieces[i].back().x - pieces[i].front().x, 128);
        if (i > 0) {
            EXPECT_EQ(pieces[i].front(), pieces[i - 1].back());
        }
        points += pieces[i].size() - (i > 0 ? 1 : 0);
    }
    EXPECT_EQ(points, line.size());
}

}  // namespace
}  // namespace vqmap_bake

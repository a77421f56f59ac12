/*
 * Checks how SquareClip cuts rings and lines to a 10 x 10 box with a corner at the origin. A cut
 * ring is one list of points that may start anywhere, so it is compared under each rotation. A cut
 * line is a list of runs, and there the order of runs and of points counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vqmap/layers/vector/SquareClip.hpp"

namespace vqmap {
namespace {

using P = SquareClip::Point;

std::vector<TilePoint> points(std::initializer_list<TilePoint> list) { return list; }

// Compares within 1e-9, reading a from shift onward and wrapping at its end: with three points and
// shift 2, b[0], b[1], b[2] meet a[2], a[0], a[1]. Two empty lists are equal, and the modulo is
// never reached for them.
bool same(const std::vector<P>& a, const std::vector<P>& b, std::size_t shift = 0) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const P& p = a[(i + shift) % a.size()];
        if (std::abs(p.x - b[i].x) > 1e-9 || std::abs(p.y - b[i].y) > 1e-9) return false;
    }
    return true;
}

// The same ring, whichever point it starts at.
bool sameRing(const std::vector<P>& a, const std::vector<P>& b) {
    // The loop below tries one shift per point of a, so without this line two empty rings would
    // count as different.
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    for (std::size_t shift = 0; shift < a.size(); ++shift)
        if (same(a, b, shift)) return true;
    return false;
}

TEST(SquareClipTest, RingsAreCutToTheBoxAndStayOneRing) {
    SquareClip clip(Extent{0, 0, 10, 10});
    struct Row {
        const char* name;
        std::vector<TilePoint> ring;
        std::vector<P> cut;
    } rows[] = {
        {"inside stays as it is", points({{1, 1}, {9, 1}, {9, 9}}), {{1, 1}, {9, 1}, {9, 9}}},
        {"a square over the right edge",
         points({{5, 2}, {20, 2}, {20, 8}, {5, 8}}),
         {{5, 2}, {10, 2}, {10, 8}, {5, 8}}},
        {"a box around the whole is the box",
         points({{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}),
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"all outside is nothing", points({{20, 20}, {30, 20}, {30, 30}}), {}},
    };
    for (const Row& row : rows) EXPECT_TRUE(sameRing(clip.ring(row.ring), row.cut)) << row.name;
}

TEST(SquareClipTest, LinesAreCutIntoTheirRunsInsideTheBox) {
    SquareClip clip(Extent{0, 0, 10, 10});
    const auto& through = clip.line(points({{-10, 5}, {20, 5}}));
    ASSERT_EQ(through.size(), 1u);
    EXPECT_TRUE(same(through[0], {{0, 5}, {10, 5}}));
    // In, out over the top, back in: two runs; a segment wholly outside adds nothing.
    const auto& twice = clip.line(points({{2, 2}, {2, -6}, {8, -6}, {8, 2}, {8, 4}}));
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_TRUE(same(twice[0], {{2, 2}, {2, 0}}));
    // The second run starts at (8, 0), where the segment from (8, -6) to (8, 2) crosses the edge.
    EXPECT_TRUE(same(twice[1], {{8, 0}, {8, 2}, {8, 4}}));
    EXPECT_TRUE(clip.line(points({{20, 0}, {20, 10}})).empty());
}

}  // namespace
}  // namespace vqmap

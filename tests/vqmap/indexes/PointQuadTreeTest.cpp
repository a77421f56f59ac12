/*
 * Holds a tree of points to the results of a plain scan over the same points. Each spread fills a
 * new tree, with the array index as the id, and the same queries run after the inserts and again
 * after some removals and re-inserts. The held flag of a point records what the tree should
 * contain, so it has to change along with the tree. A second test covers the calls that must
 * return false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/indexes/PointQuadTree.hpp"

namespace vqmap {
namespace {

struct Pt {
    double x, y;
    bool held = true;
};

std::vector<std::uint32_t> bruteForce(const std::vector<Pt>& points, const Extent& e) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        const Pt& p = points[i];
        // Both ends are inclusive, so the query {5, 5, 5, 5} matches a point exactly at (5, 5),
        // while an inverted one such as {1, 1, -1, -1} matches nothing. Ids come out ascending.
        if (p.held && p.x >= e.minX && p.x <= e.maxX && p.y >= e.minY && p.y <= e.maxY) ids.push_back(i);
    }
    return ids;
}

std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Spreads that stress the structure: a plain spread, points piled on one place (beyond a leaf's
// capacity), a spread that keeps growing the root outwards in every direction, a grid on whole numbers
// (points on quadrant edges).
struct Spread {
    const char* name;
    std::vector<Pt> (*make)();
};

std::vector<Pt> uniform() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> d(-1000, 1000);
    std::vector<Pt> out(3000);
    for (Pt& p : out) p = {d(random), d(random)};
    return out;
}
std::vector<Pt> piled() {
    std::vector<Pt> out(200, Pt{5, 5});
    // Only 1e-7 away from the pile: the query {5, 5, 5, 5} must return the 200 piled ids and leave
    // this one out.
    out.push_back({5.0000001, 5});
    out.push_back({-3, 2});
    return out;
}
std::vector<Pt> outwards() {
    std::vector<Pt> out;
    for (int i = 0; i < 400; ++i) {
        // The radius grows by 5% a step, to about 2.85e8 at i = 399, while 2.4 radians a step
        // turns each point well away from the last.
        const double r = std::pow(1.05, i), a = i * 2.4;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}
std::vector<Pt> grid() {
    std::vector<Pt> out;
    for (int y = -20; y <= 20; ++y)
        for (int x = -20; x <= 20; ++x) out.push_back({double(x), double(y)});
    return out;
}

const std::vector<Extent> kQueries = {
    {-1e300, -1e300, 1e300, 1e300},
    {0, 0, 0, 0},
    {5, 5, 5, 5},
    {-10, -10, 10, 10},
    {-3, 2, -3, 2},
    {100, -50, 400, 600},
    {2000, 2000, 3000, 3000},
    {1, 1, -1, -1},
};

TEST(PointQuadTreeTest, SearchesEqualABruteForceScanAfterInsertsAndRemovals) {
    const std::vector<Spread> spreads = {
        {"uniform", uniform}, {"piled", piled}, {"outwards", outwards}, {"grid", grid}};
    for (const Spread& spread : spreads) {
        SCOPED_TRACE(spread.name);
        std::vector<Pt> points = spread.make();
        PointQuadTree tree;
        for (std::uint32_t i = 0; i < points.size(); ++i) ASSERT_TRUE(tree.insert(i, points[i].x, points[i].y));
        auto check = [&](const char* stage) {
            for (const Extent& q : kQueries) {
                std::vector<std::uint32_t> found;
                tree.search(q, found);
                // The order of the tree's results is not checked, but an id returned twice would
                // still make the lists differ.
                EXPECT_EQ(sorted(found), bruteForce(points, q)) << stage << " " << q.toString();
            }
        };
        check("all inserted");
        // Every third one removed, then a few put back.
        for (std::uint32_t i = 0; i < points.size(); i += 3) {
            ASSERT_TRUE(tree.remove(i, points[i].x, points[i].y));
            points[i].held = false;
        }
        // Multiples of 9 are multiples of 3 too, so each id put back was removed just before: of
        // 3000 uniform points 1000 go and 334 return, leaving 2334.
        for (std::uint32_t i = 0; i < points.size(); i += 9) {
            ASSERT_TRUE(tree.insert(i, points[i].x, points[i].y));
            points[i].held = true;
        }
        check("after removals");
        const auto held = std::count_if(points.begin(), points.end(), [](const Pt& p) { return p.held; });
        EXPECT_EQ(tree.size(), static_cast<std::size_t>(held));
    }
}

TEST(PointQuadTreeTest, RefusesWhatItCannotHold) {
    PointQuadTree tree;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(tree.insert(1, nan, 0));
    EXPECT_FALSE(tree.insert(2, 0, inf));
    EXPECT_FALSE(tree.remove(3, 0, 0));  // empty tree
    ASSERT_TRUE(tree.insert(3, 1, 1));
    EXPECT_FALSE(tree.remove(3, 2, 2));      // not where it was put
    EXPECT_FALSE(tree.remove(4, 1, 1));      // not held
    EXPECT_FALSE(tree.remove(3, 1e9, 1e9));  // outside the root
    // Succeeds only if the refused removals above left id 3 in place.
    EXPECT_TRUE(tree.remove(3, 1, 1));
    EXPECT_EQ(tree.size(), 0u);
}

}  // namespace
}  // namespace vqmap

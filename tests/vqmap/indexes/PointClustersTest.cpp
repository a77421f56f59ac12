#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vqmap/indexes/PointClusters.hpp"

namespace vqmap {
namespace {

using Point = PointClusters::Point;

// Levels 0 to 12 of a ladder that halves: level 0 has 1000 units per pixel.
std::vector<double> ladder() {
    std::vector<double> out;
    for (int level = 0; level <= 12; ++level) out.push_back(1000.0 / std::pow(2.0, level));
    return out;
}

struct Row {
    const char* name;
    std::vector<Point> points;
};

std::vector<Row> rows() {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> wide(-400000, 400000), near(-50, 50);
    Row spread{"spread", {}}, groups{"two groups", {}}, piled{"piled on one place", {}};
    for (int i = 0; i < 4000; ++i) spread.points.push_back({wide(random), wide(random)});
    for (int i = 0; i < 300; ++i) groups.points.push_back({near(random), near(random)});
    for (int i = 0; i < 300; ++i) groups.points.push_back({300000 + near(random), near(random)});
    piled.points.assign(50, Point{7, 7});
    return {spread, groups, piled, {"one point", {{1, 2}}}, {"none", {}}};
}

using Live = std::map<std::uint32_t, Point>;  // leaf index -> point

Live allOf(const std::vector<Point>& points) {
    Live live;
    for (std::uint32_t i = 0; i < points.size(); ++i) live[i] = points[i];
    return live;
}

// Every invariant of the hierarchy against the live points: each in exactly one live cluster per
// level, counts summing up, parent and child links agreeing, each centre the count-weighted
// centre of its points, and the points of a cluster together above its split level, apart at it.
void expectHolds(const PointClusters& clusters, const Live& live) {
    const int leafLevel = clusters.levelCount();
    const auto leaves = clusters.level(leafLevel);
    double extent = 1;
    std::size_t liveLeaves = 0;
    for (std::uint32_t i = 0; i < leaves.size(); ++i) {
        const auto found = live.find(i);
        if (leaves[i].count == 0) {
            EXPECT_TRUE(found == live.end()) << "leaf " << i << " lost";
            continue;
        }
        ASSERT_TRUE(found != live.end()) << "leaf " << i << " should be gone";
        EXPECT_EQ(leaves[i].count, 1u);
        EXPECT_EQ(leaves[i].x, found->second.x);
        EXPECT_EQ(leaves[i].y, found->second.y);
        extent = std::max({extent, std::abs(leaves[i].x), std::abs(leaves[i].y)});
        ++liveLeaves;
    }
    EXPECT_EQ(liveLeaves, live.size());
    EXPECT_EQ(clusters.size(), live.size());
    auto ancestor = [&](std::uint32_t at, int level) {
        for (int l = leafLevel; l > level; --l) at = clusters.level(l)[at].parent;
        return at;
    };
    for (int level = 0; level < leafLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto here = clusters.level(level);
        std::vector<int> seen(leaves.size(), 0);
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < here.size(); ++i) {
            const PointClusters::Cluster& c = here[i];
            const auto below = clusters.children(level, i);
            if (c.count == 0) {
                EXPECT_TRUE(below.empty());
                continue;
            }
            EXPECT_TRUE(level > 0 || c.parent == PointClusters::kNone);
            std::uint32_t fromChildren = 0;
            std::size_t childCount = 0;
            for (const std::uint32_t child : below) {
                EXPECT_EQ(clusters.level(level + 1)[child].parent, i);
                fromChildren += clusters.level(level + 1)[child].count;
                ++childCount;
            }
            EXPECT_EQ(childCount, below.size());
            EXPECT_EQ(fromChildren, c.count);
            std::vector<std::uint32_t> members;
            clusters.members(level, i, members);
            ASSERT_EQ(members.size(), c.count) << "cluster " << i;
            double sx = 0, sy = 0;
            for (const std::uint32_t m : members) {
                ++seen[m];
                sx += leaves[m].x;
                sy += leaves[m].y;
                EXPECT_EQ(ancestor(m, level), i);
            }
            EXPECT_NEAR(c.x, sx / c.count, 1e-9 * extent) << "cluster " << i;
            EXPECT_NEAR(c.y, sy / c.count, 1e-9 * extent) << "cluster " << i;
            sum += c.count;
            auto spreadOver = [&](int at) {
                std::set<std::uint32_t> holders;
                for (const std::uint32_t m : members) holders.insert(ancestor(m, at));
                return holders.size();
            };
            const int split = clusters.splitLevel(level, i);
            if (split < 0) {
                EXPECT_EQ(spreadOver(leafLevel - 1), 1u) << "cluster " << i;
            } else {
                EXPECT_GT(split, level);
                EXPECT_GT(spreadOver(split), 1u) << "cluster " << i;
                EXPECT_EQ(spreadOver(split - 1), 1u) << "cluster " << i;
            }
        }
        EXPECT_EQ(sum, live.size());
        for (const auto& [leaf, point] : live) EXPECT_EQ(seen[leaf], 1) << "leaf " << leaf;
    }
}

TEST(PointClustersTest, EveryLevelHoldsEachPointInExactlyOneCluster) {
    const auto resolutions = ladder();
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        PointClusters clusters;
        clusters.build(row.points, resolutions, 40);
        ASSERT_EQ(clusters.levelCount(), static_cast<int>(resolutions.size()));
        expectHolds(clusters, allOf(row.points));
    }
}

TEST(PointClustersTest, ClustersKeepTheRadiusAndPartAtTheirSplitLevel) {
    const auto resolutions = ladder();
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        PointClusters clusters;
        clusters.build(row.points, resolutions, 40);
        for (int level = 0; level < clusters.levelCount(); ++level) {
            const auto here = clusters.level(level);
            for (std::uint32_t i = 0; i < here.size(); ++i) {
                // What a cluster took lay within the radius of the one that took it.
                const auto below = clusters.children(level, i);
                const auto& seed = clusters.level(level + 1)[below.front()];
                for (const auto child : below) {
                    const auto& c = clusters.level(level + 1)[child];
                    EXPECT_LE(std::hypot(c.x - seed.x, c.y - seed.y), 40 * resolutions[level] * (1 + 1e-12));
                }
                if (here[i].count < 2) continue;
                std::vector<std::uint32_t> members;
                clusters.members(level, i, members);
                const std::set<std::uint32_t> mine(members.begin(), members.end());
                // The number of clusters of `at` that hold its points.
                auto spreadOver = [&](int at) {
                    int holders = 0;
                    const auto there = clusters.level(at);
                    for (std::uint32_t j = 0; j < there.size(); ++j) {
                        std::vector<std::uint32_t> theirs;
                        clusters.members(at, j, theirs);
                        if (mine.count(theirs[0])) ++holders;
                    }
                    return holders;
                };
                const int split = clusters.splitLevel(level, i);
                if (split < 0) {
                    EXPECT_EQ(spreadOver(clusters.levelCount() - 1), 1);
                    continue;
                }
                EXPECT_GT(spreadOver(split), 1) << level << " " << i;
                EXPECT_EQ(spreadOver(split - 1), 1) << level << " " << i;
            }
            if (row.points.size() > 1000) break;  // the spread: the first level's checks are enough
        }
    }
}

TEST(PointClustersTest, ARadiusThatIsNoPositiveNumberClustersNothing) {
    const std::vector<Point> points{{0, 0}, {0, 0}, {1, 1}};
    for (const double radius : {0.0, -5.0, std::nan("")}) {
        PointClusters clusters;
        clusters.build(points, ladder(), radius);
        EXPECT_EQ(clusters.level(0).size(), 3u) << radius;
        EXPECT_EQ(clusters.splitLevel(0, 0), -1);
    }
}

using Snapshot = std::vector<std::vector<PointClusters::Cluster>>;

Snapshot snapshot(const PointClusters& clusters) {
    Snapshot out;
    for (int level = 0; level < clusters.levelCount(); ++level) {
        const auto here = clusters.level(level);
        out.emplace_back(here.begin(), here.end());
    }
    return out;
}

// Up from the finest level, point p (now leaf `leaf`) started a cluster where no cluster of
// `before` lay within the level's radius, and joined the nearest one (lowest index of equals)
// where one did.
void expectJoinedNearest(const PointClusters& clusters, const Snapshot& before, std::uint32_t leaf, Point p) {
    const auto resolutions = ladder();
    std::uint32_t item = leaf;
    for (int level = clusters.levelCount(); level-- > 0;) {
        const auto& was = before[static_cast<std::size_t>(level)];
        const double radius = 40 * resolutions[static_cast<std::size_t>(level)];
        std::uint32_t nearest = PointClusters::kNone;
        double best = radius * radius;
        for (std::uint32_t i = 0; i < was.size(); ++i) {
            const double dx = was[i].x - p.x, dy = was[i].y - p.y, d2 = dx * dx + dy * dy;
            if (was[i].count > 0 && d2 <= best && (d2 < best || nearest == PointClusters::kNone)) {
                nearest = i;
                best = d2;
            }
        }
        const std::uint32_t parent = clusters.level(level + 1)[item].parent;
        if (nearest != PointClusters::kNone) {
            EXPECT_EQ(parent, nearest) << "level " << level;
            return;
        }
        ASSERT_EQ(clusters.level(level)[parent].count, 1u) << "level " << level;
        EXPECT_TRUE(parent >= was.size() || was[parent].count == 0) << "level " << level;
        item = parent;
    }
}

// Seeded runs of adds and removes after a build; a spread of 0 piles every point on one place.
TEST(PointClustersTest, AddsAndRemovesInPlaceKeepEveryInvariant) {
    const struct {
        const char* name;
        unsigned seed;
        int built, steps;
        double addShare, spread;
    } sequences[] = {
        {"adds into a spread", 1, 1000, 1500, 0.9, 400000}, {"removes from a spread", 2, 1500, 1400, 0.1, 400000},
        {"churn in a small town", 3, 300, 3000, 0.5, 3000}, {"from no points", 4, 0, 800, 0.8, 50000},
        {"piled on one place", 5, 20, 300, 0.5, 0},
    };
    for (const auto& row : sequences) {
        SCOPED_TRACE(row.name);
        std::mt19937 random(row.seed);
        std::uniform_real_distribution<double> place(-row.spread, row.spread), coin(0, 1);
        auto point = [&] { return row.spread > 0 ? Point{place(random), place(random)} : Point{7, 7}; };
        std::vector<Point> first;
        for (int i = 0; i < row.built; ++i) first.push_back(point());
        PointClusters clusters;
        clusters.build(first, ladder(), 40);
        Live live = allOf(first);
        std::vector<std::uint32_t> leaves;
        for (const auto& [leaf, p] : live) leaves.push_back(leaf);
        for (int step = 0; step < row.steps; ++step) {
            if (leaves.empty() || coin(random) < row.addShare) {
                const Point p = point();
                const Snapshot before = snapshot(clusters);
                const std::uint32_t leaf = clusters.add(p);
                expectJoinedNearest(clusters, before, leaf, p);
                ASSERT_TRUE(live.emplace(leaf, p).second) << "leaf " << leaf << " given twice";
                leaves.push_back(leaf);
                continue;
            }
            const auto pick = std::uniform_int_distribution<std::size_t>(0, leaves.size() - 1)(random);
            ASSERT_TRUE(clusters.remove(leaves[pick]));
            live.erase(leaves[pick]);
            leaves[pick] = leaves.back();
            leaves.pop_back();
            if (step == row.steps / 2) expectHolds(clusters, live);
        }
        expectHolds(clusters, live);
    }
}

// One level of radius 10 over a coarser one of radius 20. The greedy rule puts a new point in
// the nearest cluster within reach and never merges clusters: two whose centres drift within
// one another's radius stay two until a build.
TEST(PointClustersTest, AddsThatBringTwoClustersWithinReachJoinTheNearerAndLeaveBothStanding) {
    const std::vector<double> resolutions{2, 1};
    PointClusters clusters;
    clusters.build(std::vector<Point>{{0, 0}, {15, 0}}, resolutions, 10);
    ASSERT_EQ(clusters.level(1).size(), 2u);
    Live live{{0, {0, 0}}, {1, {15, 0}}};
    // Each lies nearer the left cluster's centre (which moves right: 3, 4.67, 5.75), within
    // reach of both.
    for (const double x : {6.0, 8.0, 9.0}) live[clusters.add(Point{x, 0})] = Point{x, 0};
    const auto fine = clusters.level(1);
    ASSERT_EQ(fine.size(), 2u);
    EXPECT_EQ(fine[0].count, 4u);
    EXPECT_DOUBLE_EQ(fine[0].x, 5.75);
    EXPECT_EQ(fine[1].count, 1u);
    EXPECT_LT(fine[1].x - fine[0].x, 10);  // within one another's radius, yet two
    // Nearer the right one now.
    live[clusters.add(Point{12, 0})] = Point{12, 0};
    EXPECT_EQ(clusters.level(1)[1].count, 2u);
    EXPECT_DOUBLE_EQ(clusters.level(1)[1].x, 13.5);
    EXPECT_EQ(clusters.level(0).size(), 1u);
    EXPECT_EQ(clusters.level(0)[0].count, 6u);
    EXPECT_EQ(clusters.splitLevel(0, 0), 1);
    expectHolds(clusters, live);
}

TEST(PointClustersTest, ARemovalThatEmptiesAClusterDropsItAtEveryLevelAndAnAddReusesTheSlots) {
    // A pair far from a lone point: two clusters at every level.
    const std::vector<Point> points{{0.1, 0.3}, {0.7, 0.9}, {300000, 0}};
    PointClusters clusters;
    clusters.build(points, ladder(), 40);
    const int top = clusters.levelCount();
    ASSERT_TRUE(clusters.remove(2));
    EXPECT_FALSE(clusters.remove(2));
    EXPECT_FALSE(clusters.remove(3));
    for (int level = 0; level < top; ++level) {
        std::size_t live = 0;
        for (const auto& c : clusters.level(level)) live += c.count > 0 ? 1 : 0;
        EXPECT_EQ(live, 1u) << "level " << level;
    }
    // The pair loses one: its clusters sit exactly on the one left (a weighted step back from
    // their centre would miss by a rounding: 0.6 + (0.6 - 0.3) is not 0.9).
    ASSERT_TRUE(clusters.remove(0));
    for (int level = 0; level < top; ++level) {
        for (const auto& c : clusters.level(level)) {
            if (c.count == 0) continue;
            EXPECT_EQ(c.x, 0.7);
            EXPECT_EQ(c.y, 0.9);
        }
    }
    // Far off again: the freed leaf and cluster slots serve, nothing grows.
    std::vector<std::size_t> sizes;
    for (int level = 0; level <= top; ++level) sizes.push_back(clusters.level(level).size());
    const std::uint32_t leaf = clusters.add(Point{-300000, 5});
    EXPECT_LT(leaf, 3u);
    for (int level = 0; level <= top; ++level) EXPECT_EQ(clusters.level(level).size(), sizes[level]);
    expectHolds(clusters, Live{{1, {0.7, 0.9}}, {leaf, {-300000, 5}}});
}

}  // namespace
}  // namespace vqmap

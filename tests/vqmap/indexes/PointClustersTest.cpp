#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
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

TEST(PointClustersTest, EveryLevelHoldsEachPointInExactlyOneCluster) {
    const auto resolutions = ladder();
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        PointClusters clusters;
        clusters.build(row.points, resolutions, 40);
        ASSERT_EQ(clusters.levelCount(), static_cast<int>(resolutions.size()));
        for (int level = 0; level <= clusters.levelCount(); ++level) {
            std::vector<int> seen(row.points.size(), 0);
            std::uint64_t sum = 0;
            const auto level_ = clusters.level(level);
            for (std::uint32_t i = 0; i < level_.size(); ++i) {
                std::vector<std::uint32_t> members;
                clusters.members(level, i, members);
                EXPECT_EQ(members.size(), level_[i].count);
                for (const auto m : members) ++seen[m];
                sum += level_[i].count;
            }
            EXPECT_EQ(sum, row.points.size()) << "level " << level;
            EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << "level " << level;
        }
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

}  // namespace
}  // namespace vqmap

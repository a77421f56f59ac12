#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/indexes/QuadTree.hpp"

namespace vqmap {
namespace {

using Ids = std::vector<int32_t>;

std::vector<IndexBox> pointBoxes(const std::vector<std::pair<double, double>>& points) {
    std::vector<IndexBox> boxes;
    for (const auto& [x, y] : points) boxes.emplace_back(static_cast<int32_t>(boxes.size()), x, y, x, y);
    return boxes;
}

std::vector<IndexBox> unitBoxes(std::size_t count) {
    std::vector<IndexBox> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i % 10), y = static_cast<double>(i / 10);
        boxes.emplace_back(static_cast<int32_t>(i), x, y, x + 1, y + 1);
    }
    return boxes;
}

bool isEmptyNode(const QuadTree& tree, const IndexNode* node) {
    return node && !node->hasChildren() && tree.getBucket(*node).empty() && node->minX > node->maxX &&
           node->minY > node->maxY;
}

Ids bucketOf(const QuadTree& tree, const IndexNode* leaf) {
    const auto ids = tree.getBucket(*leaf);
    return Ids(ids.begin(), ids.end());
}

TEST(QuadTree, DepthIsFixedByTheCount) {
    struct Row {
        std::size_t count;
        int32_t depth;
    };
    const Row rows[] = {{0, 0},  {3, 0},  {7, 0},   {8, 1},   {19, 1},     {20, 2},     {64, 2},
                        {67, 2}, {68, 3}, {259, 3}, {260, 4}, {100000, 8}, {1000000, 9}};
    for (const auto& row : rows) {
        EXPECT_EQ(QuadTree::depthFor(row.count), row.depth) << row.count << " geometries";
    }
    EXPECT_EQ(QuadTree(unitBoxes(20)).depth, 2);
}

TEST(QuadTree, NoGeometriesGiveAnEmptyRootLeaf) {
    const QuadTree tree(std::vector<IndexBox>{});
    EXPECT_TRUE(tree.getRoot().isLeaf);
    EXPECT_TRUE(tree.getBucket(tree.getRoot()).empty());
    const double huge = std::numeric_limits<double>::max();
    EXPECT_TRUE(tree.search(Extent{-huge, -huge, huge, huge}).empty());
}

TEST(QuadTree, FewerThanEightGeometriesShareTheRootLeaf) {
    const QuadTree tree(unitBoxes(3));
    EXPECT_EQ(tree.depth, 0);
    ASSERT_TRUE(tree.getRoot().isLeaf);
    EXPECT_EQ(bucketOf(tree, &tree.getRoot()), (Ids{0, 1, 2}));
    EXPECT_EQ(tree.search(Extent{0, 0, 10, 10}), (Ids{0, 1, 2}));
    EXPECT_EQ(tree.getRoot().minX, 0);
    EXPECT_EQ(tree.getRoot().maxX, 3);
}

TEST(QuadTree, SplitsAtTheMeanCentreWithCentresOnItGoingSouthWest) {
    // Mean centre (5, 5). (5, 5) and (5, 0) lie on a mean and go south-west, (5, 10) north-west.
    const QuadTree tree(pointBoxes({{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}, {5, 5}, {5, 0}, {5, 10}}));
    ASSERT_EQ(tree.depth, 1);
    const IndexNode& root = tree.getRoot();
    EXPECT_EQ(bucketOf(tree, tree.getSWNode(root)), (Ids{0, 4, 5, 6}));
    EXPECT_EQ(bucketOf(tree, tree.getSENode(root)), (Ids{3}));
    EXPECT_EQ(bucketOf(tree, tree.getNWNode(root)), (Ids{2, 7}));
    EXPECT_EQ(bucketOf(tree, tree.getNENode(root)), (Ids{1}));
    EXPECT_EQ(tree.search(Extent{-1, -1, 11, 11}), (Ids{0, 4, 5, 6, 3, 2, 7, 1})) << "leaf by leaf from the south-west";
}

TEST(QuadTree, ResultsComeInLeafOrderNotIdOrder) {
    // Ids alternate over the quadrants, so the south-west leaf holds the larger ids of its pair.
    const QuadTree tree(pointBoxes({{10, 10}, {0, 10}, {10, 0}, {0, 0}, {11, 11}, {1, 11}, {11, 1}, {1, 1}}));
    EXPECT_EQ(tree.search(Extent{-1, -1, 12, 12}), (Ids{3, 7, 2, 6, 1, 5, 0, 4}));
    EXPECT_EQ(tree.search(Extent{0, 0, 11, 1}), (Ids{3, 7, 2, 6}));
}

TEST(QuadTree, BoxesTouchingTheExtentAreFound) {
    const QuadTree tree(unitBoxes(30));  // a 10 x 3 grid of unit cells, (x, y) to (x + 1, y + 1)
    struct Row {
        std::string name;
        Extent extent;
        Ids ids;
    };
    const std::vector<Row> rows{
        {"touching a right edge only", Extent{10, 0.5, 12, 0.6}, {9}},
        {"touching a top corner only", Extent{10, 3, 11, 4}, {29}},
        {"point on a shared corner of four cells", Extent{3, 1, 3, 1}, {2, 3, 12, 13}},
        {"point inside one cell", Extent{3.5, 1.5, 3.5, 1.5}, {13}},
        {"just outside", Extent{10.01, 0, 11, 3}, {}},
    };
    for (const auto& row : rows) {
        Ids found = tree.search(row.extent);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, row.ids) << row.name;
    }
}

TEST(QuadTree, IdenticalCentresFormASouthWestChainEndingInOneLeaf) {
    std::vector<IndexBox> boxes;
    for (int32_t i = 0; i < 100; ++i) boxes.emplace_back(i, -i, -i, i, i);  // all centred on (0, 0)
    const QuadTree tree(std::move(boxes));
    ASSERT_EQ(tree.depth, 3);
    const IndexNode* node = &tree.getRoot();
    for (int32_t d = 0; d < tree.depth; ++d) {
        ASSERT_FALSE(node->isLeaf) << "depth " << d;
        EXPECT_TRUE(isEmptyNode(tree, tree.getSENode(*node)));
        EXPECT_TRUE(isEmptyNode(tree, tree.getNWNode(*node)));
        EXPECT_TRUE(isEmptyNode(tree, tree.getNENode(*node)));
        node = tree.getSWNode(*node);
        ASSERT_NE(node, nullptr);
    }
    ASSERT_TRUE(node->isLeaf);
    EXPECT_EQ(node->depth, 3);
    const Ids bucket = bucketOf(tree, node);
    ASSERT_EQ(bucket.size(), 100u);
    EXPECT_EQ(bucket.front(), 0);
    EXPECT_EQ(bucket.back(), 99);
    EXPECT_EQ(tree.search(Extent{98.5, 98.5, 200, 200}), (Ids{99}));
}

TEST(QuadTree, MatchesAFullScanWithoutDuplicates) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0, 1000), size(0, 30);
    std::vector<IndexBox> boxes;
    for (int32_t i = 0; i < 2000; ++i) {
        const double x = position(random), y = position(random);
        boxes.emplace_back(i, x, y, x + size(random), y + size(random));
    }
    const QuadTree tree(boxes);
    for (int query = 0; query < 50; ++query) {
        const double x = position(random), y = position(random), w = size(random) * 4;
        const Extent extent{x, y, x + w, y + w};
        Ids expected;
        for (const auto& box : boxes) {
            if (box.meets(extent.minX, extent.minY, extent.maxX, extent.maxY)) expected.push_back(box.id);
        }
        Ids found = tree.search(extent);
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "query " << query;
        EXPECT_EQ(found, expected) << "query " << query;
    }
}

// The search as the tree's rules state it, node by node from the root: the ids and their order.
void searchByTheRules(const QuadTree& tree, const IndexNode& node, const std::vector<IndexBox>& boxes, const Extent& e,
                      Ids& found) {
    if (!node.meets(e.minX, e.minY, e.maxX, e.maxY)) return;
    if (node.isLeaf) {
        for (const int32_t id : tree.getBucket(node)) {
            if (boxes[static_cast<std::size_t>(id)].meets(e.minX, e.minY, e.maxX, e.maxY)) found.push_back(id);
        }
        return;
    }
    for (const IndexNode* child :
         {tree.getSWNode(node), tree.getSENode(node), tree.getNWNode(node), tree.getNENode(node)}) {
        if (child) searchByTheRules(tree, *child, boxes, e, found);
    }
}

TEST(QuadTree, QueriesOverThousandsOfNodesKeepLeafOrder) {
    // A 300 x 300 grid of points, some long boxes across it (which widen the bounds of the nodes
    // holding them) and an empty geometry: a query over most of the grid or along a strip meets
    // thousands of nodes on one level (more than a search keeps in place), and every id must
    // still come in leaf order.
    constexpr int32_t side = 300;
    std::vector<IndexBox> boxes;
    for (int32_t i = 0; i < side * side; ++i) {
        const double x = i % side, y = i / side;
        boxes.emplace_back(i, x, y, x, y);
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(0, side - 1), length(20, 180);
    for (int32_t i = 0; i < 900; ++i) {
        const double x = position(random), y = position(random), l = length(random);
        boxes.emplace_back(side * side + i, x, y, x + (i % 2 ? l : 0.5), y + (i % 2 ? 0.5 : l));
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    boxes.emplace_back(static_cast<int32_t>(boxes.size()), inf, inf, -inf, -inf);  // an empty geometry
    const QuadTree tree(boxes);
    struct Row {
        std::string name;
        Extent extent;
    };
    const std::vector<Row> rows{
        {"all but a margin", Extent{0.5, 0.5, 298.5, 298.5}},
        {"a strip across", Extent{-1, 149.5, 500, 150.5}},
        {"a strip up", Extent{57.25, -1, 58.75, 500}},
        {"a quarter", Extent{150, 150, 299, 299}},
        {"everything", Extent{-1, -1, 600, 600}},
        {"a point on a grid point", Extent{120, 77, 120, 77}},
        {"nothing", Extent{700, 700, 800, 800}},
        // Odd extents get what the comparisons of the rules give them.
        {"inverted", Extent{200, 200, 100, 100}},
        {"a NaN edge", Extent{nan, 100, 200, 200}},
        {"all NaN", Extent{nan, nan, nan, nan}},
        {"infinite", Extent{-inf, -inf, inf, inf}},
        {"infinite on one side", Extent{100, -inf, 120, 40}},
    };
    for (const auto& row : rows) {
        Ids expected;
        searchByTheRules(tree, tree.getRoot(), boxes, row.extent, expected);
        EXPECT_EQ(tree.search(row.extent), expected) << row.name;
        // Appended after what the list held.
        Ids appended{-7, -8};
        tree.search(row.extent, appended);
        expected.insert(expected.begin(), {-7, -8});
        EXPECT_EQ(appended, expected) << row.name << ", appended";
    }
}

TEST(QuadTree, EdgesCloserThanAFloatStepAreDecidedExactly) {
    // Map coordinates in metres near 2.75e6, where floats are 0.25 m apart: boxes and queries
    // whose edges coincide or differ by one double step must still be told apart.
    std::vector<IndexBox> boxes;
    for (int32_t i = 0; i < 400; ++i) {
        const double x = 300000.1 + (i % 20) * 0.3, y = 2750000.1 + (i / 20) * 0.3;
        boxes.emplace_back(i, x, y, x + 0.2, y + 0.2);
    }
    const QuadTree tree(boxes);
    double (*up)(double) = [](double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); };
    double (*down)(double) = [](double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); };
    // The gap between four boxes, from the top-right corner of one to the bottom-left corner of
    // its north-east neighbour: each corner box is found with the gap's edges on their edges
    // and one step inside them, none one step outside.
    struct Row {
        std::string name;
        double (*low)(double);
        double (*high)(double);
        std::size_t found;
    };
    const std::vector<Row> rows{
        {"on the corners", [](double v) { return v; }, [](double v) { return v; }, 4},
        {"one step inside", down, up, 4},
        {"one step outside", up, down, 0},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 0; i + 21 < boxes.size(); i += 7) {
            const IndexBox &a = boxes[i], &b = boxes[i + 21];
            if (i % 20 == 19) continue;  // no neighbour to the east
            const Extent extent{row.low(a.maxX), row.low(a.maxY), row.high(b.minX), row.high(b.minY)};
            Ids found = tree.search(extent);
            std::sort(found.begin(), found.end());
            const int32_t id = a.id;
            const Ids expected = row.found ? Ids{id, id + 1, id + 20, id + 21} : Ids{};
            EXPECT_EQ(found, expected) << row.name << ", box " << i;
        }
    }
}

TEST(QuadTree, AnEmptyGeometryDoesNotSkewTheSplits) {
    // An empty geometry's box is (+inf, +inf, -inf, -inf) and its centre NaN; a NaN mean would
    // send every box north-east.
    VQBPoint buffer;
    buffer.endGeometry();
    for (int i = 0; i < 99; ++i) {
        buffer.addNewNode(i % 10, i / 10);
        buffer.endGeometry();
    }
    const QuadTree tree(buffer);
    ASSERT_FALSE(tree.getRoot().isLeaf);
    EXPECT_FALSE(isEmptyNode(tree, tree.getSWNode(tree.getRoot())));
    EXPECT_FALSE(isEmptyNode(tree, tree.getSENode(tree.getRoot())));
    EXPECT_FALSE(isEmptyNode(tree, tree.getNWNode(tree.getRoot())));
    EXPECT_EQ(tree.search(Extent{0, 0, 0, 0}), (Ids{1}));
    EXPECT_EQ(tree.search(Extent{-1, -1, 100, 100}).size(), 99u) << "the empty geometry meets no query";
}

TEST(QuadTree, IndexesABufferByItsGeometryExtents) {
    // Polygon geometries are indexed by their exterior rings; the hole of geometry 0 reaches
    // out to x = 50 but does not count.
    VQBPolygon buffer;
    const auto ring = [&buffer](double x0, double x1) {
        for (double x : {x0, x0, x1, x1, x0}) buffer.addNewNode(x, x == x0 ? 0 : 1);
        buffer.endPolyline();
    };
    ring(0, 1);
    ring(40, 50);
    buffer.endPolygon();
    buffer.endGeometry();
    ring(45, 46);
    buffer.endPolygon();
    buffer.endGeometry();
    const QuadTree tree(buffer);
    EXPECT_EQ(tree.search(Extent{45.5, 0.5, 45.5, 0.5}), (Ids{1}));
    EXPECT_EQ(tree.search(Extent{0.5, 0.5, 0.5, 0.5}), (Ids{0}));
}

}  // namespace
}  // namespace vqmap

#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/indexes/IndexBox.hpp"

namespace vqmap {

// A node of the quad tree. Leaves sit at the tree's fixed depth and hold every box that reaches
// them; inner nodes split their boxes at the mean centre into four children. Boxes are never
// duplicated, so a node's bounds are the union of the boxes below it, not its quadrant; an empty
// node keeps inverted bounds and is never entered.
class IndexNode {
public:
    int32_t depth = 0;
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    // Leaves only (present from depth == maxDepth), in the order the boxes arrived.
    std::vector<IndexBox> bucket;
    bool isLeaf = false;
    // Inner nodes that received boxes only; all four are present then, empty ones included.
    std::unique_ptr<IndexNode> swNode;
    std::unique_ptr<IndexNode> seNode;
    std::unique_ptr<IndexNode> nwNode;
    std::unique_ptr<IndexNode> neNode;

    IndexNode(std::vector<IndexBox> boxes, int32_t nodeDepth, int32_t maxDepth);

    // Appends the ids of the boxes meeting extent (edges included): leaf by leaf, south-west,
    // south-east, north-west, north-east, and in bucket order within a leaf.
    void search(std::vector<int32_t>& result, const Extent& extent) const;

private:
    // Splits the boxes by their centres around the mean centre (a centre on a mean goes south
    // or west) and builds the four children at childDepth.
    void process(std::vector<IndexBox> boxes, int32_t childDepth, int32_t maxDepth);
    // Makes this node a leaf holding the boxes.
    void measure(std::vector<IndexBox> boxes);
    void cover(const IndexBox& box);
    bool meets(const Extent& e) const { return !(e.minX > maxX || e.maxX < minX || e.minY > maxY || e.maxY < minY); }
};

}  // namespace vqmap

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/indexes/IndexBox.hpp"
#include "vqmap/indexes/IndexNode.hpp"
#include "vqmap/indexes/IndexQuad.hpp"

namespace vqmap {

class VQB;

// A static quad tree over the bounding boxes of a buffer's geometries, built in one pass and
// never updated. The leaf depth is fixed from the count (about four boxes per leaf), not by a
// node capacity. Each inner node splits its boxes at their mean centre: a centre at or below
// the mean y goes south, at or left of the mean x west, in list order.
//
// Boxes are held in flat lists in search order, so a subtree lying wholly inside a query hands
// over its ids as one run, and a search's result is its hits in list order; the four children
// of a node lie together in one record. The search goes level by level, reads a compact copy of
// each record (IndexQuad: float bounds, links) and turns to the exact nodes only where the
// floats cannot settle a test, so it enters exactly the same nodes.
class QuadTree {
public:
    int32_t depth = 0;

    // Boxes of geometries 0 to geomCount - 1, through getExtentAt.
    explicit QuadTree(const VQB& buffer);
    // Boxes given directly; their ids are returned by searches.
    explicit QuadTree(std::vector<IndexBox> boxes);

    // The smallest d with 4^d >= count / 4 (rounded down); 0 below 8 boxes.
    static int32_t depthFor(std::size_t count);

    // Ids of every box meeting extent, edges included, leaf by leaf depth first from the
    // south-west, in list order within a leaf; each id once. A new list per call.
    std::vector<int32_t> search(const Extent& extent) const;
    // The same, appended to result (which is not cleared), for callers that reuse a list.
    void search(const Extent& extent, std::vector<int32_t>& result) const;

    // The structure, for inspection.
    const IndexNode& getRoot() const { return root_; }
    // The children of an inner node that received boxes, else null.
    const IndexNode* getSWNode(const IndexNode& node) const;
    const IndexNode* getSENode(const IndexNode& node) const;
    const IndexNode* getNWNode(const IndexNode& node) const;
    const IndexNode* getNENode(const IndexNode& node) const;
    // The ids of a leaf's bucket in order (empty for other nodes).
    std::span<const int32_t> getBucket(const IndexNode& node) const;
    std::size_t getNodeCount() const { return 1 + 4 * quads_.size(); }

private:
    struct Bounds {
        double minX, minY, maxX, maxY;
    };
    struct Quad {
        IndexNode child[4];  // south-west, south-east, north-west, north-east
    };
    class Builder;
    class Search;

    IndexNode root_;
    std::vector<Quad> quads_;        // exact nodes, for inspection and undecided tests
    std::vector<IndexQuad> probes_;  // the same records, as the search reads them
    std::vector<Bounds> bounds_;     // leaf by leaf, parallel to ids_
    std::vector<int32_t> ids_;

    const IndexNode* child(const IndexNode& node, int quadrant) const;
};

}  // namespace vqmap

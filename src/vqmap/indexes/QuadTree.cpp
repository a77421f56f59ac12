#include "vqmap/indexes/QuadTree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "vqmap/drawing/VQB.hpp"

// The build and the inspection of the tree; the search is in QuadTreeSearch.cpp.

namespace vqmap {

namespace {

std::vector<IndexBox> boxesOf(const VQB& buffer) {
    std::vector<IndexBox> boxes;
    boxes.reserve(static_cast<std::size_t>(std::max(buffer.geomCount, 0)));
    Extent extent;
    for (int32_t i = 0; i < buffer.geomCount; ++i) {
        buffer.getExtentAt(i, extent);
        boxes.emplace_back(i, extent.minX, extent.minY, extent.maxX, extent.maxY);
    }
    return boxes;
}

enum Quadrant { SW, SE, NW, NE };

Quadrant quadrantOf(const IndexBox& box, double mx, double my) {
    const bool south = box.midY <= my, west = box.midX <= mx;
    return south ? (west ? SW : SE) : (west ? NW : NE);
}

}  // namespace

// Builds the tree depth first. The boxes of a node occupy one run of the box list; a split
// reorders that run stably into its four quadrants, so every leaf's bucket keeps list order and
// the leaves end up in search order.
class QuadTree::Builder {
public:
    // A node as the slot of a child record (ROOT for the root): adding records may move nodes,
    // so no reference is held across a split.
    struct NodeRef {
        std::size_t record;
        std::size_t slot;
    };
    static constexpr NodeRef ROOT{IndexNode::NO_CHILDREN, 0};

    Builder(std::vector<IndexBox>& boxes, int32_t maxDepth, IndexNode& root, std::vector<Quad>& quads)
        : boxes_(boxes), scratch_(boxes.size()), maxDepth_(maxDepth), root_(root), quads_(quads) {}

    // Fills a fresh node from the boxes [begin, end) at nodeDepth.
    void build(NodeRef ref, std::size_t begin, std::size_t end, int32_t nodeDepth) {
        IndexNode& node = at(ref);
        node.depth = static_cast<int16_t>(nodeDepth);
        node.boxBegin = static_cast<uint32_t>(begin);
        node.boxEnd = static_cast<uint32_t>(end);
        if (nodeDepth >= maxDepth_) {
            measure(node, begin, end);
        } else if (begin < end) {
            process(ref, begin, end, nodeDepth + 1);
        }
    }

private:
    void cover(IndexNode& node, const IndexBox& box) const {
        node.minX = std::min(node.minX, box.minX);
        node.minY = std::min(node.minY, box.minY);
        node.maxX = std::max(node.maxX, box.maxX);
        node.maxY = std::max(node.maxY, box.maxY);
        node.regular = node.regular && box.minX <= box.maxX && box.minY <= box.maxY;
    }

    // A leaf: the boxes as they arrived; bounds their union.
    void measure(IndexNode& node, std::size_t begin, std::size_t end) const {
        node.isLeaf = true;
        for (std::size_t i = begin; i < end; ++i) cover(node, boxes_[i]);
    }

    IndexNode& at(NodeRef ref) {
        return ref.record == IndexNode::NO_CHILDREN ? root_ : quads_[ref.record].child[ref.slot];
    }

    void process(NodeRef ref, std::size_t begin, std::size_t end, int32_t childDepth) {
        // Boxes of empty geometries have no finite centre; they are left out of the means, which
        // they would otherwise turn to NaN and so send every box north-east from here down.
        double sumX = 0, sumY = 0;
        std::size_t finite = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const IndexBox& box = boxes_[i];
            cover(at(ref), box);
            if (std::isfinite(box.midX) && std::isfinite(box.midY)) {
                sumX += box.midX;
                sumY += box.midY;
                ++finite;
            }
        }
        const double mx = finite ? sumX / static_cast<double>(finite) : 0;
        const double my = finite ? sumY / static_cast<double>(finite) : 0;

        std::array<std::size_t, 5> start{};
        for (std::size_t i = begin; i < end; ++i) ++start[quadrantOf(boxes_[i], mx, my) + 1];
        start[0] = begin;
        for (std::size_t q = 1; q < start.size(); ++q) start[q] += start[q - 1];
        std::array<std::size_t, 4> fill{start[0], start[1], start[2], start[3]};
        for (std::size_t i = begin; i < end; ++i) scratch_[fill[quadrantOf(boxes_[i], mx, my)]++] = boxes_[i];
        std::copy(scratch_.begin() + static_cast<std::ptrdiff_t>(begin),
                  scratch_.begin() + static_cast<std::ptrdiff_t>(end),
                  boxes_.begin() + static_cast<std::ptrdiff_t>(begin));

        const std::size_t record = quads_.size();
        quads_.emplace_back();
        at(ref).children = static_cast<uint32_t>(record);
        for (std::size_t q = 0; q < 4; ++q) build(NodeRef{record, q}, start[q], start[q + 1], childDepth);
    }

    std::vector<IndexBox>& boxes_;
    std::vector<IndexBox> scratch_;
    int32_t maxDepth_;
    IndexNode& root_;
    std::vector<Quad>& quads_;
};

QuadTree::QuadTree(const VQB& buffer) : QuadTree(boxesOf(buffer)) {}

QuadTree::QuadTree(std::vector<IndexBox> boxes) : depth(depthFor(boxes.size())) {
    Builder(boxes, depth, root_, quads_).build(Builder::ROOT, 0, boxes.size(), 0);
    quads_.shrink_to_fit();
    probes_.resize(quads_.size());
    for (std::size_t q = 0; q < quads_.size(); ++q) {
        for (int c = 0; c < 4; ++c) probes_[q].set(c, quads_[q].child[c]);
    }
    bounds_.reserve(boxes.size());
    ids_.reserve(boxes.size());
    for (const IndexBox& box : boxes) {
        bounds_.push_back(Bounds{box.minX, box.minY, box.maxX, box.maxY});
        ids_.push_back(box.id);
    }
}

int32_t QuadTree::depthFor(std::size_t count) {
    // ceil(log4(count / 4)) in whole numbers, exact where ln(q) / ln(4) may round up past an
    // integer (q = 16 must give 2).
    const std::size_t q = count >> 2;
    int32_t d = 0;
    for (std::size_t reach = 1; reach < q; reach *= 4) ++d;
    return d;
}

const IndexNode* QuadTree::child(const IndexNode& node, int quadrant) const {
    if (!node.hasChildren()) return nullptr;
    return &quads_[node.children].child[quadrant];
}

const IndexNode* QuadTree::getSWNode(const IndexNode& node) const { return child(node, SW); }
const IndexNode* QuadTree::getSENode(const IndexNode& node) const { return child(node, SE); }
const IndexNode* QuadTree::getNWNode(const IndexNode& node) const { return child(node, NW); }
const IndexNode* QuadTree::getNENode(const IndexNode& node) const { return child(node, NE); }

std::span<const int32_t> QuadTree::getBucket(const IndexNode& node) const {
    if (!node.isLeaf) return {};
    return {ids_.data() + node.boxBegin, node.boxEnd - node.boxBegin};
}

}  // namespace vqmap

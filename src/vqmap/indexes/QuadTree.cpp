#include "vqmap/indexes/QuadTree.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "vqmap/drawing/VQB.hpp"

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

std::vector<int32_t> QuadTree::search(const Extent& extent) const {
    std::vector<int32_t> result;
    search(extent, result);
    return result;
}

namespace {

// One piece of pending work of a search: a quad record whose children are to be tested, or a run
// of boxes to append whole or to test one by one.
struct Task {
    enum Kind : uint32_t { DESCEND, APPEND, SCAN };
    Kind kind;
    uint32_t first;  // the quad record (DESCEND) or the first box
    uint32_t end;    // one past the last box
};

// Each level leaves at most three siblings waiting while the fourth is searched, and a tree
// over a 64-bit count is at most 31 levels deep.
constexpr std::size_t MAX_PENDING = 4 * 33;

// The highest child left in a mask: the last of them in search order, pushed first.
inline unsigned lastChild(unsigned mask) { return static_cast<unsigned>(std::bit_width(mask)) - 1; }

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}

}  // namespace

// The ids a search appends, gathered as runs of the tree's box lists: whole subtrees and
// neighbouring hits often follow one another there, and one copy per run is cheaper than one
// append per id. Runs are written in the order they are taken, so the result order is kept.
class QuadTree::Output {
public:
    Output(const std::vector<int32_t>& ids, std::vector<int32_t>& result) : ids_(ids), result_(result) {}

    void take(uint32_t first, uint32_t end) {
        if (first != end_) {
            flush();
            first_ = first;
        }
        end_ = end;
    }
    void take(uint32_t box) { take(box, box + 1); }

    // Writes the open run; to be called once the search is over (and is called on each break).
    void flush() {
        if (first_ != end_) result_.insert(result_.end(), ids_.begin() + first_, ids_.begin() + end_);
        first_ = end_;
    }

private:

    const std::vector<int32_t>& ids_;
    std::vector<int32_t>& result_;
    uint32_t first_ = 0;
    uint32_t end_ = 0;
};

void QuadTree::search(const Extent& extent, std::vector<int32_t>& result) const {
    Output output(ids_, result);
    search(extent, output);
    output.flush();
}

void QuadTree::search(const Extent& extent, Output& output) const {
    const double x1 = extent.minX, y1 = extent.minY, x2 = extent.maxX, y2 = extent.maxY;
    if (!root_.meets(x1, y1, x2, y2)) return;
    if (root_.regular && root_.insideOf(x1, y1, x2, y2)) {
        output.take(root_.boxBegin, root_.boxEnd);
        return;
    }
    if (root_.isLeaf) {
        scan(root_.boxBegin, root_.boxEnd, extent, output);
        return;
    }
    if (!root_.hasChildren()) return;

    // Depth first without recursion: children are pushed north-east first so that the
    // south-west one is taken next, which keeps the result in leaf order.
    const IndexQuad::Probe probe(extent);
    std::array<Task, MAX_PENDING> pending;
    std::size_t top = 0;
    pending[top++] = Task{Task::DESCEND, root_.children, 0};
    while (top > 0) {
        const Task task = pending[--top];
        if (task.kind == Task::APPEND) {
            output.take(task.first, task.end);
            continue;
        }
        if (task.kind == Task::SCAN) {
            scan(task.first, task.end, extent, output);
            continue;
        }
        const IndexQuad& quad = probes_[task.first];
        const auto [meets, inside] = settle(task.first, quad, probe, extent);
        if (quad.leaves) {
            // Nothing is searched between leaves of one record, so they go straight out.
            for (unsigned c = 0; c < 4; ++c) {
                if (!(meets >> c & 1u)) continue;
                if (inside >> c & 1u) {
                    output.take(quad.boxStart[c], quad.boxStart[c + 1]);
                } else {
                    scan(quad.boxStart[c], quad.boxStart[c + 1], extent, output);
                }
            }
            continue;
        }
        for (unsigned left = meets; left; left &= ~(1u << lastChild(left))) {
            const unsigned c = lastChild(left);
            if (inside >> c & 1u) {
                pending[top++] = Task{Task::APPEND, quad.boxStart[c], quad.boxStart[c + 1]};
            } else if (quad.children[c] != IndexQuad::NO_CHILDREN) {
                prefetch(&probes_[quad.children[c]]);
                pending[top++] = Task{Task::DESCEND, quad.children[c], 0};
            }
        }
    }
}

std::pair<unsigned, unsigned> QuadTree::settle(uint32_t record, const IndexQuad& quad, const IndexQuad::Probe& probe,
                                               const Extent& e) const {
    const IndexQuad::Verdict v = quad.classify(probe);
    const IndexNode* exact = quads_[record].child;
    unsigned meets = v.meetsSurely;
    for (unsigned open = ~(v.meetsSurely | v.missesSurely) & 0xFu; open; open &= open - 1) {
        const auto c = static_cast<unsigned>(std::countr_zero(open));
        if (exact[c].meets(e.minX, e.minY, e.maxX, e.maxY)) meets |= 1u << c;
    }
    // Only proper boxes may be handed over whole, and only when the node lies inside.
    const unsigned candidates = meets & quad.regular;
    unsigned inside = v.insideSurely & candidates;
    for (unsigned open = candidates & ~(v.insideSurely | v.outsideSurely) & 0xFu; open; open &= open - 1) {
        const auto c = static_cast<unsigned>(std::countr_zero(open));
        if (exact[c].insideOf(e.minX, e.minY, e.maxX, e.maxY)) inside |= 1u << c;
    }
    return {meets, inside};
}

void QuadTree::scan(uint32_t first, uint32_t end, const Extent& e, Output& output) const {
    const double x1 = e.minX, y1 = e.minY, x2 = e.maxX, y2 = e.maxY;
    for (uint32_t b = first; b < end; ++b) {
        const Bounds& box = bounds_[b];
        if (!(x1 > box.maxX || x2 < box.minX || y1 > box.maxY || y2 < box.minY)) output.take(b);
    }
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

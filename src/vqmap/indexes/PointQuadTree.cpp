/*
 * Stores points in squares that split as they fill, all nodes in one vector and linked by index.
 * An insert first grows the root square around the point, then descends by childFor to a leaf and
 * splits it when it is over capacity. Search walks the same nodes with its own stack and tests the
 * points in the leaves it reaches. Adding nodes may move the vector's contents, so indexes are
 * carried across such steps and references are fetched anew.
 */
#include "vqmap/indexes/PointQuadTree.hpp"

#include <algorithm>
#include <cmath>

namespace vqmap {

bool PointQuadTree::insert(std::uint32_t id, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (root_ < 0) {
        // The first point gets a square of side 1 with itself at the centre.
        nodes_.push_back(Node{x - 0.5, y - 0.5, 1.0, -1, 0, {}});
        root_ = 0;
    }
    growToInclude(x, y);
    std::int32_t at = root_;
    while (nodes_[static_cast<std::size_t>(at)].firstChild >= 0)
        at = childFor(nodes_[static_cast<std::size_t>(at)], x, y);
    nodes_[static_cast<std::size_t>(at)].entries.push_back(Entry{x, y, id});
    ++size_;
    const Node& leaf = nodes_[static_cast<std::size_t>(at)];
    // The leaf reference may dangle once split has added nodes; nothing reads it afterwards.
    if (leaf.entries.size() > LEAF_CAPACITY && leaf.depth < MAX_DEPTH) split(at);
    return true;
}

bool PointQuadTree::remove(std::uint32_t id, double x, double y) {
    if (root_ < 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
    std::int32_t at = root_;
    const Node& root = nodes_[static_cast<std::size_t>(root_)];
    // childFor does not check that a point lies within the node, so without this test a point far
    // outside would still be led to some leaf.
    if (x < root.minX || y < root.minY || x > root.minX + root.size || y > root.minY + root.size) return false;
    while (nodes_[static_cast<std::size_t>(at)].firstChild >= 0)
        at = childFor(nodes_[static_cast<std::size_t>(at)], x, y);
    auto& entries = nodes_[static_cast<std::size_t>(at)].entries;
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    if (found == entries.end()) return false;
    *found = entries.back();
    // The last entry has filled the gap, which saves shifting the rest; the order within a leaf
    // carries no meaning.
    entries.pop_back();
    --size_;
    return true;
}

void PointQuadTree::clear() {
    nodes_.clear();
    root_ = -1;
    size_ = 0;
}

void PointQuadTree::growToInclude(double x, double y) {
    for (;;) {
        // A copy, as the nodes added below may move the root. Its entries are left out because
        // only the square is needed here.
        const Node old = [&] {
            const Node& r = nodes_[static_cast<std::size_t>(root_)];
            return Node{r.minX, r.minY, r.size, r.firstChild, r.depth, {}};
        }();
        if (x >= old.minX && y >= old.minY && x <= old.minX + old.size && y <= old.minY + old.size) return;
        // The square doubles towards the point; the old root becomes one quadrant of it.
        const bool west = x < old.minX, south = y < old.minY;
        // A root from 0 to 1 asked to take in x = -3 grows to -1 .. 1, then to -3 .. 1. Growing
        // west puts the old root on the east side, hence the 1 in quadrant.
        const double minX = west ? old.minX - old.size : old.minX;
        const double minY = south ? old.minY - old.size : old.minY;
        const int quadrant = (west ? 1 : 0) + (south ? 2 : 0);
        const auto first = static_cast<std::int32_t>(nodes_.size());
        const double half = old.size;
        for (int c = 0; c < 4; ++c) {
            nodes_.push_back(Node{minX + (c & 1) * half, minY + (c >> 1) * half, half, -1, 0, {}});
        }
        // Children come in SW, SE, NW, NE order: the old root's content moves into its slot.
        std::swap(nodes_[static_cast<std::size_t>(first + quadrant)], nodes_[static_cast<std::size_t>(root_)]);
        Node& parent = nodes_[static_cast<std::size_t>(root_)];
        // The new root takes over the old one's place in the vector, so root_ stays the same. The
        // old root's children stay where they are, and its firstChild remains right after the
        // swap.
        parent = Node{minX, minY, 2 * half, first, 0, {}};
        // The depths below are now one short; they only bound splitting, so this is safe.
    }
}

// A point on a middle line goes east or north: in a square from 0 to 8, (4, 3) gives c = 1, the
// south-east child.
std::int32_t PointQuadTree::childFor(const Node& node, double x, double y) const {
    const double half = node.size * 0.5;
    const int c = (x >= node.minX + half ? 1 : 0) + (y >= node.minY + half ? 2 : 0);
    return node.firstChild + c;
}

void PointQuadTree::split(std::int32_t at) {
    const auto first = static_cast<std::int32_t>(nodes_.size());
    {
        const Node& leaf = nodes_[static_cast<std::size_t>(at)];
        const double half = leaf.size * 0.5;
        // Holds all that the children need, so the leaf is not read again once the vector starts
        // to grow.
        const Node proto{leaf.minX, leaf.minY, half, -1, leaf.depth + 1, {}};
        for (int c = 0; c < 4; ++c) {
            Node child = proto;
            child.minX += (c & 1) * half;
            child.minY += (c >> 1) * half;
            nodes_.push_back(std::move(child));
        }
    }
    Node& leaf = nodes_[static_cast<std::size_t>(at)];
    // Must be set before the entries are handed out, since childFor counts from it.
    leaf.firstChild = first;
    std::vector<Entry> entries = std::move(leaf.entries);
    leaf.entries = {};
    for (const Entry& e : entries) {
        nodes_[static_cast<std::size_t>(childFor(nodes_[static_cast<std::size_t>(at)], e.x, e.y))].entries.push_back(e);
    }
    // All in one quadrant: that child splits again (bounded by the depth limit).
    for (int c = 0; c < 4; ++c) {
        const Node& child = nodes_[static_cast<std::size_t>(first + c)];
        // Seventeen points at one place all land in the same child each time, until its depth
        // reaches MAX_DEPTH and it keeps them all.
        if (child.entries.size() > LEAF_CAPACITY && child.depth < MAX_DEPTH) split(first + c);
    }
}

void PointQuadTree::search(const Extent& extent, std::vector<std::uint32_t>& out) const {
    if (root_ < 0) return;
    std::vector<std::int32_t> stack{root_};
    while (!stack.empty()) {
        const Node& node = nodes_[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // Squares that only touch the extent are still visited, as a point may lie on the far edge
        // of its square.
        if (node.minX > extent.maxX || node.minY > extent.maxY || node.minX + node.size < extent.minX ||
            node.minY + node.size < extent.minY)
            continue;
        if (node.firstChild >= 0) {
            for (int c = 0; c < 4; ++c) stack.push_back(node.firstChild + c);
            continue;
        }
        for (const Entry& e : node.entries) {
            if (e.x >= extent.minX && e.x <= extent.maxX && e.y >= extent.minY && e.y <= extent.maxY)
                out.push_back(e.id);
        }
    }
}

}  // namespace vqmap

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap {

// A dynamic quad tree of points, for layers whose points come and go one at a time (the static
// QuadTree is built once from a buffer). Each node is a square; a leaf holding more than
// LEAF_CAPACITY points splits into four, down to MAX_DEPTH (points at one place then share a
// leaf). The root square doubles, keeping the old root as a quadrant, until a new point lies
// inside it, so the tree needs no bounds up front. Insert and remove cost O(depth), which is
// O(log n) for points that are not piled up; removal does not merge leaves.
//
// Ids are the caller's (e.g. slots of its feature list); an id may be held once at most.
class PointQuadTree {
public:
    static constexpr std::size_t LEAF_CAPACITY = 16;
    static constexpr int MAX_DEPTH = 40;

    // A point that is not a finite number is refused (false).
    bool insert(std::uint32_t id, double x, double y);
    // x, y: where the id was inserted. False when it is not there.
    bool remove(std::uint32_t id, double x, double y);
    void clear();
    std::size_t size() const { return size_; }

    // Ids of the points inside the extent, edges included, appended to out in no set order.
    void search(const Extent& extent, std::vector<std::uint32_t>& out) const;

private:
    struct Entry {
        double x, y;
        std::uint32_t id;
    };
    struct Node {
        double minX, minY, size;       // the square
        std::int32_t firstChild = -1;  // four children side by side (SW, SE, NW, NE), or -1 for a leaf
        int depth = 0;
        std::vector<Entry> entries;  // leaves only
    };

    void growToInclude(double x, double y);
    std::int32_t childFor(const Node& node, double x, double y) const;
    void split(std::int32_t node);

    std::vector<Node> nodes_;  // nodes_[root_] is the root
    std::int32_t root_ = -1;
    std::size_t size_ = 0;
};

}  // namespace vqmap

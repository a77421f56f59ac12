#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/indexes/IndexNode.hpp"

namespace vqmap {

class VQB;

// A static quad tree over the bounding boxes of a buffer's geometries, built in one pass and
// never updated. The leaf depth is fixed from the count (about four boxes per leaf), not by a
// node capacity.
class QuadTree {
public:
    std::unique_ptr<IndexNode> root;
    int32_t depth = 0;

    // Boxes of geometries 0 to geomCount - 1, through getExtentAt.
    explicit QuadTree(const VQB& buffer);
    // Boxes given directly, in id order as the buffer would give them.
    explicit QuadTree(std::vector<IndexBox> boxes);

    // The smallest d with 4^d >= count / 4 (rounded down); 0 below 8 boxes.
    static int32_t depthFor(std::size_t count);

    // Ids of every box meeting extent, edges included, leaf by leaf from the south-west; a new
    // list per call.
    std::vector<int32_t> search(const Extent& extent) const;
    // The same, appended to result (which is not cleared), for callers that reuse a list.
    void search(const Extent& extent, std::vector<int32_t>& result) const;
};

}  // namespace vqmap

#include "vqmap/indexes/QuadTree.hpp"

#include <algorithm>
#include <limits>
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

}  // namespace

QuadTree::QuadTree(const VQB& buffer) : QuadTree(boxesOf(buffer)) {}

QuadTree::QuadTree(std::vector<IndexBox> boxes) : depth(depthFor(boxes.size())) {
    root = std::make_unique<IndexNode>(std::move(boxes), 0, depth);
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

void QuadTree::search(const Extent& extent, std::vector<int32_t>& result) const { root->search(result, extent); }

}  // namespace vqmap

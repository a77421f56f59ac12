#include "vqmap/indexes/IndexNode.hpp"

#include <cmath>
#include <utility>

namespace vqmap {

IndexNode::IndexNode(std::vector<IndexBox> boxes, int32_t nodeDepth, int32_t maxDepth) : depth(nodeDepth) {
    if (nodeDepth >= maxDepth) {
        measure(std::move(boxes));
    } else if (!boxes.empty()) {
        process(std::move(boxes), nodeDepth + 1, maxDepth);
    }
}

void IndexNode::cover(const IndexBox& box) {
    if (box.minX < minX) minX = box.minX;
    if (box.minY < minY) minY = box.minY;
    if (box.maxX > maxX) maxX = box.maxX;
    if (box.maxY > maxY) maxY = box.maxY;
}

void IndexNode::measure(std::vector<IndexBox> boxes) {
    isLeaf = true;
    bucket = std::move(boxes);
    for (const IndexBox& box : bucket) cover(box);
}

void IndexNode::process(std::vector<IndexBox> boxes, int32_t childDepth, int32_t maxDepth) {
    // Boxes of empty geometries have no finite centre; they are left out of the means, which
    // they would otherwise turn to NaN and so send every box east and north from here down.
    double sumX = 0, sumY = 0;
    std::size_t finite = 0;
    for (const IndexBox& box : boxes) {
        cover(box);
        if (std::isfinite(box.midX) && std::isfinite(box.midY)) {
            sumX += box.midX;
            sumY += box.midY;
            ++finite;
        }
    }
    const double mx = finite ? sumX / static_cast<double>(finite) : 0;
    const double my = finite ? sumY / static_cast<double>(finite) : 0;

    std::vector<IndexBox> sw, se, nw, ne;
    for (const IndexBox& box : boxes) {
        const bool south = box.midY <= my;
        const bool west = box.midX <= mx;
        (south ? (west ? sw : se) : (west ? nw : ne)).push_back(box);
    }
    boxes = {};  // the children hold the boxes now; free the parent's copy before descending
    swNode = std::make_unique<IndexNode>(std::move(sw), childDepth, maxDepth);
    seNode = std::make_unique<IndexNode>(std::move(se), childDepth, maxDepth);
    nwNode = std::make_unique<IndexNode>(std::move(nw), childDepth, maxDepth);
    neNode = std::make_unique<IndexNode>(std::move(ne), childDepth, maxDepth);
}

void IndexNode::search(std::vector<int32_t>& result, const Extent& extent) const {
    if (!meets(extent)) return;
    if (isLeaf) {
        for (const IndexBox& box : bucket) {
            if (box.meets(extent.minX, extent.minY, extent.maxX, extent.maxY)) result.push_back(box.id);
        }
    } else if (swNode) {
        swNode->search(result, extent);
        seNode->search(result, extent);
        nwNode->search(result, extent);
        neNode->search(result, extent);
    }
}

}  // namespace vqmap

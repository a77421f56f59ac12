/*
 * Keeps the lengths of a buffer's lists, not their contents, so that what was appended later can
 * be cut off or have its axes swapped.
 */
#include "vqmap/datas/parsers/BufferMark.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

BufferMark::BufferMark(const VQB& vqb)
    : nodes_(vqb.srcXs.vector.size()),
      lines_(vqb.lines.vector.size()),
      faces_(vqb.faces.vector.size()),
      geoms_(vqb.geoms.vector.size()) {}

void BufferMark::restore(VQB& vqb) const {
    vqb.srcXs.vector.resize(nodes_);
    vqb.srcYs.vector.resize(nodes_);
    vqb.lines.vector.resize(lines_);
    vqb.faces.vector.resize(faces_);
    vqb.geoms.vector.resize(geoms_);
    // The counts are set back with the lists, as both describe the same nodes and geometries.
    vqb.nodeCount = static_cast<std::int32_t>(nodes_);
    vqb.geomCount = static_cast<std::int32_t>(geoms_);
}

void BufferMark::swapAxes(VQB& vqb) const {
    const std::size_t end = std::min(vqb.srcXs.vector.size(), vqb.srcYs.vector.size());
    for (std::size_t i = nodes_; i < end; ++i) std::swap(vqb.srcXs.vector[i], vqb.srcYs.vector[i]);
}

}  // namespace vqmap

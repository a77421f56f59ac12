#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/core/TypedArray.hpp"

namespace vqmap {

class VQB;

// Sorts the rings of one polygon record into faces and ends them in the buffer.
//
// A clockwise ring (Geometry::isClockwise: a ring of fewer than four nodes never is) begins a
// face as its outer ring. A counter-clockwise ring becomes a hole of a face of the same record
// whose outer ring holds it (its box lies within the outer ring's box and one of its nodes lies
// inside the outer ring), whatever their order: the latest such face read before it, else the
// first one read after it. A ring that no outer ring holds begins a face of its own. So every
// ring stays in a face of its own record, and no record's rings spill into the next.
//
// The containment tests of one record are bounded (a few nodes per ring, a work budget in
// proportion to the record's nodes); a ring left over when the budget is spent joins the latest
// face read before it, as holes of well-formed files do, or begins a face when there is none.
//
// Faces come out in the reading order of their first ring (the outer ring, or the lone ring),
// each with that ring first and its holes in reading order. When that differs from the reading
// order (a hole read before its outer ring, or after a later one), the record's nodes are moved
// in the buffer to match.
class RingGrouper {
public:
    using Span = std::pair<std::size_t, std::size_t>;  // nodes [first, second) of the buffer

    // rings: the record's rings in reading order, adjacent, the last ending at the buffer's last
    // node. Appends each ring's end to the buffer's lines and each face to its faces; the
    // geometry itself is not ended.
    void group(VQB& buffer, const std::vector<Span>& rings);

private:
    // The outer ring that holds ring r, now in xs_, ys_: the latest read before it, else the
    // first read after it.
    std::optional<std::size_t> holder(const VQB& buffer, const std::vector<Span>& rings, std::size_t r);
    bool holds(const VQB& buffer, const std::vector<Span>& rings, std::size_t face, const Extent& box);
    void load(const VQB& buffer, const Span& ring, TypedArray<double>& xs, TypedArray<double>& ys) const;
    // Rewrites the record's nodes face by face, then ends rings and faces.
    void emitReordered(VQB& buffer, const std::vector<Span>& rings);

    std::size_t budget_ = 0;             // containment work left for this record (node steps)
    std::vector<std::size_t> leaderOf_;  // per ring: the first ring of its face
    std::vector<char> clockwise_;        // per ring
    std::vector<std::size_t> outers_;    // the clockwise rings, in reading order
    std::vector<Extent> outerBoxes_;     // per outer ring
    TypedArray<double> xs_, ys_, outerXs_, outerYs_;
    std::vector<std::size_t> sorted_;  // rings in output order
    std::vector<double> movedXs_, movedYs_;
};

}  // namespace vqmap

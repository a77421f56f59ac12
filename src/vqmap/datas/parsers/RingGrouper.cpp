/*
 * Splits the rings of one record into faces in three steps. group first collects the clockwise
 * rings as outer rings, then asks holder for a face for each other ring, and last sorts the rings
 * by the first ring of their face. If that order equals the reading order only line and face ends
 * are written; otherwise emitReordered also moves the nodes. The member arrays are scratch space
 * refilled by each call, so one object serves many records in turn but not two at once.
 */
#include "vqmap/datas/parsers/RingGrouper.hpp"

#include <algorithm>
#include <cstdint>

#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {

namespace {

constexpr std::size_t kNodesTried = 8;        // nodes of a ring tested against an outer ring
// A record of 1000 nodes gets 1048576 + 64 * 1000 = 1112576 units.
constexpr std::size_t kBudgetPerNode = 64;    // containment work allowed per node of a record
constexpr std::size_t kBudgetBase = 1 << 20;  // and per record

bool within(const Extent& inner, const Extent& outer) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

}  // namespace

void RingGrouper::load(const VQB& buffer, const Span& ring, TypedArray<double>& xs, TypedArray<double>& ys) const {
    const auto first = static_cast<std::ptrdiff_t>(ring.first), last = static_cast<std::ptrdiff_t>(ring.second);
    xs.vector.assign(buffer.srcXs.vector.begin() + first, buffer.srcXs.vector.begin() + last);
    ys.vector.assign(buffer.srcYs.vector.begin() + first, buffer.srcYs.vector.begin() + last);
}

bool RingGrouper::holds(const VQB& buffer, const std::vector<Span>& rings, std::size_t face, const Extent& box) {
    // Both loops in holder check that the budget is above 0 before calling, so this unsigned count
    // can't wrap. The ring under test must already be in xs_, ys_; only the outer ring is loaded
    // here.
    --budget_;
    if (!within(box, outerBoxes_[face])) return false;
    load(buffer, rings[outers_[face]], outerXs_, outerYs_);
    // A node on the outer ring decides nothing; a hole touches its outer ring at a few nodes.
    const std::size_t tried = std::min(xs_.vector.size(), kNodesTried);
    for (std::size_t i = 0; i < tried; ++i) {
        // Each node test costs the outer ring's length. Capping the charge at what is left stops
        // the count at 0 instead of wrapping.
        budget_ -= std::min(budget_, outerXs_.vector.size());
        if (Geometry::isPointInRing(xs_.vector[i], ys_.vector[i], outerXs_, outerYs_)) return true;
    }
    return false;
}

std::optional<std::size_t> RingGrouper::holder(const VQB& buffer, const std::vector<Span>& rings, std::size_t r) {
    // The number of outer rings read before r, found by binary search. With outers_ {0, 3, 5} and
    // r = 4 it is 2, so faces 1 and 0 are tried first, then face 2.
    const auto after = static_cast<std::size_t>(std::upper_bound(outers_.begin(), outers_.end(), r) - outers_.begin());
    // Past the work budget a record of many rings no longer pays for containment tests: the
    // ring joins the latest face before it, as holes of well-formed files do.
    if (budget_ == 0) return after == 0 ? std::nullopt : std::optional<std::size_t>(after - 1);
    const Extent box = Geometry::computeExtent(xs_, ys_);
    for (std::size_t face = after; face-- > 0 && budget_ > 0;) {
        if (holds(buffer, rings, face, box)) return face;
    }
    for (std::size_t face = after; face < outers_.size() && budget_ > 0; ++face) {
        if (holds(buffer, rings, face, box)) return face;
    }
    return std::nullopt;
}

void RingGrouper::group(VQB& buffer, const std::vector<Span>& rings) {
    outers_.clear();
    outerBoxes_.clear();
    clockwise_.assign(rings.size(), 0);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        load(buffer, rings[r], xs_, ys_);
        if (!Geometry::isClockwise(xs_, ys_)) continue;
        clockwise_[r] = 1;
        // Pushed in rising ring order, which the binary search in holder relies on.
        outers_.push_back(r);
        outerBoxes_.push_back(Geometry::computeExtent(xs_, ys_));
    }
    // Holds because the rings are adjacent, so first start to last end covers the whole record.
    const std::size_t nodes = rings.empty() ? 0 : rings.back().second - rings.front().first;
    budget_ = kBudgetBase + kBudgetPerNode * nodes;
    leaderOf_.resize(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        leaderOf_[r] = r;
        if (clockwise_[r]) continue;
        load(buffer, rings[r], xs_, ys_);
        // holder gives a face number; outers_ turns it into a ring index, the form leaderOf_ uses.
        // Without a face the ring stays its own leader.
        if (const std::optional<std::size_t> face = holder(buffer, rings, r)) leaderOf_[r] = outers_[*face];
    }
    // Faces by their first ring, that ring first, the rest in reading order.
    sorted_.resize(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) sorted_[r] = r;
    // With rings 0 and 1 outer and ring 2 a hole of 0, the leaders are {0, 1, 0} and the order
    // becomes 0, 2, 1. The last test puts a leader before its holes, and the stable sort keeps
    // those holes in reading order.
    std::stable_sort(sorted_.begin(), sorted_.end(), [this](std::size_t a, std::size_t b) {
        return leaderOf_[a] != leaderOf_[b] ? leaderOf_[a] < leaderOf_[b] : (a == leaderOf_[a] && b != leaderOf_[b]);
    });
    bool inReadingOrder = true;
    for (std::size_t i = 0; i < sorted_.size() && inReadingOrder; ++i) inReadingOrder = sorted_[i] == i;
    if (!inReadingOrder) {
        emitReordered(buffer, rings);
        return;
    }
    for (std::size_t r = 0; r < rings.size(); ++r) {
        // The previous face is ended before this ring's end is pushed, so the ring counts towards
        // the new face.
        if (r > 0 && leaderOf_[r] != leaderOf_[r - 1]) buffer.endPolygon();
        buffer.lines.push(static_cast<int32_t>(rings[r].second));
    }
    if (!rings.empty()) buffer.endPolygon();
}

void RingGrouper::emitReordered(VQB& buffer, const std::vector<Span>& rings) {
    const std::size_t first = rings.front().first, last = rings.back().second;
    const auto begin = static_cast<std::ptrdiff_t>(first), end = static_cast<std::ptrdiff_t>(last);
    // The nodes are copied out first, since writing in place would overwrite rings still to be
    // moved.
    movedXs_.assign(buffer.srcXs.vector.begin() + begin, buffer.srcXs.vector.begin() + end);
    movedYs_.assign(buffer.srcYs.vector.begin() + begin, buffer.srcYs.vector.begin() + end);
    std::size_t write = first;
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        const Span& ring = rings[sorted_[i]];
        // Offsets into the copy, which starts at node 0. Take a hole [10, 14) read before its
        // outer ring [14, 20): copied nodes 4 to 9 go to 10 to 15, then 0 to 3 go to 16 to 19, and
        // the line ends are 16 and 20.
        const std::size_t from = ring.first - first, count = ring.second - ring.first;
        std::copy_n(movedXs_.begin() + static_cast<std::ptrdiff_t>(from), count,
                    buffer.srcXs.vector.begin() + static_cast<std::ptrdiff_t>(write));
        std::copy_n(movedYs_.begin() + static_cast<std::ptrdiff_t>(from), count,
                    buffer.srcYs.vector.begin() + static_cast<std::ptrdiff_t>(write));
        write += count;
        buffer.lines.push(static_cast<int32_t>(write));
        // The test for the last ring comes first, so sorted_[i + 1] is not read past the end.
        if (i + 1 == sorted_.size() || leaderOf_[sorted_[i + 1]] != leaderOf_[sorted_[i]]) buffer.endPolygon();
    }
}

}  // namespace vqmap

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vqmap/indexes/QuadTree.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The search of the tree, level by level; the build is in QuadTree.cpp.

namespace vqmap {

namespace {

// One entry of a level of a search, in search order: a quad record whose children are to be
// tested (end RECORD, first the record), or the boxes [first, end) of a node found inside the
// query, to be handed over whole. Ids are 32-bit signed, so no run ends at RECORD.
struct Entry {
    static constexpr uint32_t RECORD = 0xFFFFFFFF;
    uint32_t first;
    uint32_t end;
};
static_assert(sizeof(Entry) == 8, "two entries in a vector register");

// Entries a level holds in place (8 KiB): a street-level view of 100 000 boxes needs up to about
// 400, one of a million boxes up to about 1000.
constexpr std::size_t LEVEL_CAPACITY = 1024;

// The list grows by at least this many ids, or by as many as the search has found so far.
constexpr std::size_t MIN_GROWTH = 32;

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}

#if defined(__SSE2__)
// Lane I of four 32-bit lanes, as unsigned.
template <int I>
uint32_t lane32(__m128i v) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, I)));
}
#endif

// The entries of one level, in place up to LEVEL_CAPACITY and on the heap beyond.
class Level {
public:
    Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    Entry* data() { return items_; }
    const Entry* data() const { return items_; }
    // Makes room for four more entries after the first size ones, which are kept.
    void roomForFour() {
        if (size + 4 > capacity_) grow();
    }

    std::size_t size = 0;

private:
    void grow() {
        auto bigger = std::make_unique_for_overwrite<Entry[]>(2 * capacity_);
        std::copy(items_, items_ + size, bigger.get());
        heap_ = std::move(bigger);
        items_ = heap_.get();
        capacity_ *= 2;
    }

    std::array<Entry, LEVEL_CAPACITY> local_;
    std::unique_ptr<Entry[]> heap_;
    Entry* items_ = local_.data();
    std::size_t capacity_ = LEVEL_CAPACITY;
};

}  // namespace

// One search, breadth first: each level's entries are tested in order and replaced by the
// children that meet the query, so that the result keeps leaf order. A child's record is
// prefetched when its entry is written, a level before it is read, and the records of a level
// are independent of one another, so their fetches overlap; a depth-first walk would wait for
// each child's record in turn.
//
// Ids are written straight into the caller's list, which is grown ahead of the writes and cut to
// what was found when the search ends (by an exception too), so that a box test stores its id
// unconditionally and keeps it by moving on one place or not: whether a box is hit is as good
// as random, and a mispredicted branch per box costs more than the store.
class QuadTree::Search {
public:
    Search(const QuadTree& tree, const Extent& extent, std::vector<int32_t>& result)
        : tree_(tree), extent_(extent), probe_(extent), result_(result), start_(result.size()), count_(start_) {}
    ~Search() { result_.resize(count_); }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    void run() {
        const IndexNode& root = tree_.root_;
        const Extent& e = extent_;
        if (!root.meets(e.minX, e.minY, e.maxX, e.maxY)) return;
        if (root.regular && root.insideOf(e.minX, e.minY, e.maxX, e.maxY)) return copy(root.boxBegin, root.boxEnd);
        if (root.isLeaf) return scan(root.boxBegin, root.boxEnd, root.boxEnd, root.boxEnd, root.boxEnd, 1, 0);
        if (!root.hasChildren()) return;
        std::array<Level, 2> levels;
        Level* current = &levels[0];
        Level* next = &levels[1];
        current->data()[0] = Entry{root.children, Entry::RECORD};
        current->size = 1;
        // Leaves all sit at the tree's depth, so the records of level d (those of nodes at depth
        // d, the root's at 0) have leaves for children exactly when d + 1 is the depth.
        for (int32_t level = 0; level + 1 < tree_.depth; ++level) {
            next->size = 0;
            expand(*current, *next);
            if (next->size == 0) return;
            std::swap(current, next);
        }
        finish(*current);
    }

private:
    // The next level: runs carried over, each record replaced by its children that meet the query.
    void expand(const Level& in, Level& out) const {
        for (std::size_t i = 0; i < in.size; ++i) {
            const Entry& entry = in.data()[i];
            out.roomForFour();
            if (entry.end != Entry::RECORD) {
                out.data()[out.size++] = entry;
                continue;
            }
            const IndexQuad& quad = tree_.probes_[entry.first];
            const auto [meets, inside] = settle(entry.first, quad);
            out.size += push(quad, entry.first, meets & quad.filled, inside, out.data() + out.size);
        }
    }

    // The last level: runs handed over, the leaves of each record scanned.
    void finish(const Level& in) {
        for (std::size_t i = 0; i < in.size; ++i) {
            const Entry& entry = in.data()[i];
            if (entry.end != Entry::RECORD) {
                copy(entry.first, entry.end);
                continue;
            }
            const IndexQuad& quad = tree_.probes_[entry.first];
            const auto [meets, inside] = settle(entry.first, quad);
            scanLeaves(quad, meets, inside);
        }
    }

    // The children of a record that meet the query and those that lie inside it, as 4-bit masks.
    [[gnu::always_inline]] std::pair<unsigned, unsigned> settle(uint32_t record, const IndexQuad& quad) const {
        const IndexQuad::Verdict v = quad.classify(probe_);
        const IndexNode* exact = tree_.quads_[record].child;
        const Extent& e = extent_;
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

    // Writes the entries of the children in meets (runs for those inside) into slot, in order,
    // prefetches the records of the others, and returns the count. All four slots are written and
    // nothing branches on the masks: which children a query meets is as good as random.
    std::size_t push(const IndexQuad& quad, uint32_t record, unsigned meets, unsigned inside, Entry* slot) const {
        const IndexQuad* probes = tree_.probes_.data();
#if defined(__SSE2__)
        // Per child: a run (its boxes) where inside, else a record entry (its record, RECORD).
        const __m128i bit = _mm_setr_epi32(1, 2, 4, 8);
        const __m128i whole = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(inside)), bit), bit);
        const __m128i met = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(meets)), bit), bit);
        const __m128i children = _mm_load_si128(reinterpret_cast<const __m128i*>(quad.children));
        const __m128i starts = _mm_load_si128(reinterpret_cast<const __m128i*>(quad.boxStart));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad.boxStart + 1));
        const __m128i first = _mm_or_si128(_mm_and_si128(whole, starts), _mm_andnot_si128(whole, children));
        const __m128i end = _mm_or_si128(ends, _mm_andnot_si128(whole, _mm_set1_epi32(-1)));
        // The records to fetch: each child to descend into, and this record (at hand) for the rest.
        const __m128i descend = _mm_andnot_si128(whole, met);
        const __m128i fetch = _mm_or_si128(_mm_and_si128(descend, children),
                                           _mm_andnot_si128(descend, _mm_set1_epi32(static_cast<int>(record))));
        prefetch(probes + lane32<0>(fetch));
        prefetch(probes + lane32<1>(fetch));
        prefetch(probes + lane32<2>(fetch));
        prefetch(probes + lane32<3>(fetch));
        const __m128i low = _mm_unpacklo_epi32(first, end), high = _mm_unpackhi_epi32(first, end);
        std::size_t n = 0;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(slot + n), low);
        n += meets & 1u;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(slot + n), _mm_srli_si128(low, 8));
        n += meets >> 1 & 1u;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(slot + n), high);
        n += meets >> 2 & 1u;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(slot + n), _mm_srli_si128(high, 8));
        n += meets >> 3 & 1u;
        return n;
#else
        std::size_t n = 0;
        for (unsigned c = 0; c < 4; ++c) {
            // The same selections as above, lane by lane, by masks.
            const uint32_t whole = 0u - (inside >> c & 1u), descend = 0u - ((meets & ~inside) >> c & 1u);
            slot[n] = Entry{(quad.boxStart[c] & whole) | (quad.children[c] & ~whole), quad.boxStart[c + 1] | ~whole};
            prefetch(probes + ((quad.children[c] & descend) | (record & ~descend)));
            n += meets >> c & 1u;
        }
        return n;
#endif
    }

    // The leaves of a record that meet the query: all boxes of those inside, the boxes meeting
    // the query of the others. The boxes from the first to the last of them are read in one pass.
    void scanLeaves(const IndexQuad& quad, unsigned meets, unsigned inside) {
        if (meets == 0) return;
        const uint32_t first = quad.boxStart[std::countr_zero(meets)], end = quad.boxStart[std::bit_width(meets)];
        scan(first, end, quad.boxStart[1], quad.boxStart[2], quad.boxStart[3], meets, inside);
    }

    // The boxes [first, end), each in leaf c = the number of the starts s1, s2, s3 at or below it:
    // taken where bit c of meets is set and bit c of inside is, or the box meets the query.
    void scan(uint32_t first, uint32_t end, uint32_t s1, uint32_t s2, uint32_t s3, unsigned meets, unsigned inside) {
        const double x1 = extent_.minX, y1 = extent_.minY, x2 = extent_.maxX, y2 = extent_.maxY;
        const Bounds* bounds = tree_.bounds_.data();
        const int32_t* ids = tree_.ids_.data();
        int32_t* out = room(end - first);
#if defined(__SSE2__)
        // Both axes in one compare each; "not greater" and "not less" are true for NaN, as the
        // negated tests below.
        const __m128d low = _mm_set_pd(y1, x1), high = _mm_set_pd(y2, x2);
#endif
        for (uint32_t b = first; b < end; ++b) {
            const Bounds& box = bounds[b];
            const unsigned c = static_cast<unsigned>(b >= s1) + (b >= s2) + (b >= s3);
#if defined(__SSE2__)
            const __m128d met =
                _mm_and_pd(_mm_cmpngt_pd(low, _mm_loadu_pd(&box.maxX)), _mm_cmpnlt_pd(high, _mm_loadu_pd(&box.minX)));
            const unsigned hit = _mm_movemask_pd(met) == 3;
#else
            const unsigned hit = !(x1 > box.maxX) & !(x2 < box.minX) & !(y1 > box.maxY) & !(y2 < box.minY);
#endif
            *out = ids[b];
            out += meets >> c & (inside >> c | hit) & 1u;
        }
        count_ = static_cast<std::size_t>(out - result_.data());
    }

    void copy(uint32_t first, uint32_t end) {
        int32_t* out = room(end - first);
        std::copy(tree_.ids_.data() + first, tree_.ids_.data() + end, out);
        count_ += end - first;
    }

    // Where the next ids go, with room for k of them.
    int32_t* room(std::size_t k) {
        if (result_.size() - count_ < k) result_.resize(count_ + std::max({k, count_ - start_, MIN_GROWTH}));
        return result_.data() + count_;
    }

    const QuadTree& tree_;
    const Extent& extent_;
    const IndexQuad::Probe probe_;
    std::vector<int32_t>& result_;
    const std::size_t start_;  // the caller's ids before the search
    std::size_t count_;        // the ids in result_ that are kept
};

std::vector<int32_t> QuadTree::search(const Extent& extent) const {
    std::vector<int32_t> result;
    search(extent, result);
    return result;
}

void QuadTree::search(const Extent& extent, std::vector<int32_t>& result) const { Search(*this, extent, result).run(); }

}  // namespace vqmap

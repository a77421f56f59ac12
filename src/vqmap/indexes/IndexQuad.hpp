#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vqmap/core/Extent.hpp"
#include "vqmap/indexes/IndexNode.hpp"

namespace vqmap {

// The four children of one inner node (south-west, south-east, north-west, north-east) as the
// search reads them: their bounds in floats side by side in the first cache line, their links in
// the second. The floats are rounded outwards (minima down, maxima up), so that together with a
// query rounded both ways they settle almost every test exactly; only a query edge within one
// float step of a bound is left undecided and goes to the exact double bounds of the IndexNode.
struct alignas(64) IndexQuad {
    static constexpr uint32_t NO_CHILDREN = IndexNode::NO_CHILDREN;

    // A query extent rounded to the floats on either side of each edge, and where SSE is there,
    // each of them spread over four lanes once per search rather than once per record.
    struct Probe {
        float x1Down, x1Up, y1Down, y1Up, x2Down, x2Up, y2Down, y2Up;
#if defined(__SSE2__)
        __m128 x1d, x1u, y1d, y1u, x2d, x2u, y2d, y2u;
#endif
        explicit Probe(const Extent& extent);
    };

    // Per child, as a bit of a 4-bit mask (bit c for child c): settled in floats or not.
    struct Verdict {
        unsigned meetsSurely;    // certainly meets the query
        unsigned missesSurely;   // certainly does not
        unsigned insideSurely;   // certainly lies inside the query
        unsigned outsideSurely;  // certainly does not lie inside it
    };

    float minX[4], minY[4], maxX[4], maxY[4];
    uint32_t children[4];  // the record of each child's own children, or NO_CHILDREN
    uint32_t boxStart[5];  // child c holds the boxes [boxStart[c], boxStart[c + 1]) of the tree
    uint8_t regular = 0;   // bit c: every box below child c is a proper box (see IndexNode)
    uint8_t filled = 0;    // bit c: child c holds boxes

    // Copies child c's bounds (rounded outwards) and links.
    void set(int c, const IndexNode& node);

    // One vector compare per test and edge for the four children at once where SSE is there
    // (every x86-64); plain lane loops elsewhere. No branch depends on the data.
    Verdict classify(const Probe& q) const {
#if defined(__SSE2__)
        const __m128 lx = _mm_load_ps(minX), ly = _mm_load_ps(minY), hx = _mm_load_ps(maxX), hy = _mm_load_ps(maxY);
        const __m128 x1d = q.x1d, x1u = q.x1u, y1d = q.y1d, y1u = q.y1u, x2d = q.x2d, x2u = q.x2u, y2d = q.y2d,
                     y2u = q.y2u;
        const __m128 meets = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(x1u, hx), _mm_cmpgt_ps(x2d, lx)),
                                        _mm_and_ps(_mm_cmplt_ps(y1u, hy), _mm_cmpgt_ps(y2d, ly)));
        const __m128 misses = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(x1d, hx), _mm_cmplt_ps(x2u, lx)),
                                        _mm_or_ps(_mm_cmpgt_ps(y1d, hy), _mm_cmplt_ps(y2u, ly)));
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(x1u, lx), _mm_cmple_ps(hx, x2d)),
                                         _mm_and_ps(_mm_cmple_ps(y1u, ly), _mm_cmple_ps(hy, y2d)));
        const __m128 outside = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(x1d, lx), _mm_cmpgt_ps(hx, x2u)),
                                         _mm_or_ps(_mm_cmpgt_ps(y1d, ly), _mm_cmpgt_ps(hy, y2u)));
        return Verdict{static_cast<unsigned>(_mm_movemask_ps(meets)), static_cast<unsigned>(_mm_movemask_ps(misses)),
                       static_cast<unsigned>(_mm_movemask_ps(inside)), static_cast<unsigned>(_mm_movemask_ps(outside))};
#else
        Verdict v{0, 0, 0, 0};
        for (unsigned c = 0; c < 4; ++c) {
            const bool meets = (q.x1Up < maxX[c]) & (q.x2Down > minX[c]) & (q.y1Up < maxY[c]) & (q.y2Down > minY[c]);
            const bool misses = (q.x1Down > maxX[c]) | (q.x2Up < minX[c]) | (q.y1Down > maxY[c]) | (q.y2Up < minY[c]);
            const bool inside =
                (q.x1Up <= minX[c]) & (maxX[c] <= q.x2Down) & (q.y1Up <= minY[c]) & (maxY[c] <= q.y2Down);
            const bool outside = (q.x1Down > minX[c]) | (maxX[c] > q.x2Up) | (q.y1Down > minY[c]) | (maxY[c] > q.y2Up);
            v.meetsSurely |= static_cast<unsigned>(meets) << c;
            v.missesSurely |= static_cast<unsigned>(misses) << c;
            v.insideSurely |= static_cast<unsigned>(inside) << c;
            v.outsideSurely |= static_cast<unsigned>(outside) << c;
        }
        return v;
#endif
    }
};

static_assert(sizeof(IndexQuad) == 128, "two cache lines: bounds, then links");

}  // namespace vqmap

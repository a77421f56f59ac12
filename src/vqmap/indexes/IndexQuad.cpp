#include "vqmap/indexes/IndexQuad.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vqmap {

namespace {

// The largest float <= v and the smallest float >= v, in the reals extended by the infinities
// (a finite double beyond the float range rounds to the largest float or to infinity). NaN stays
// NaN, which fails every comparison and so leaves each test to the doubles.
float floatDown(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    if (std::isnan(v) || std::isinf(v)) return static_cast<float>(v);
    if (v > top) return std::numeric_limits<float>::max();
    if (v < -top) return -std::numeric_limits<float>::infinity();
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) <= v) return f;
    // The float below f, by its bits (a probe is made per search, and the library call is slow
    // next to the rest of a point query): one step towards zero above it, away from it below.
    if (f == 0) return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<uint32_t>(f);
    return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}

float floatUp(double v) { return -floatDown(-v); }

}  // namespace

IndexQuad::Probe::Probe(const Extent& e)
    : x1Down(floatDown(e.minX)),
      x1Up(floatUp(e.minX)),
      y1Down(floatDown(e.minY)),
      y1Up(floatUp(e.minY)),
      x2Down(floatDown(e.maxX)),
      x2Up(floatUp(e.maxX)),
      y2Down(floatDown(e.maxY)),
      y2Up(floatUp(e.maxY)) {
#if defined(__SSE2__)
    x1d = _mm_set1_ps(x1Down);
    x1u = _mm_set1_ps(x1Up);
    y1d = _mm_set1_ps(y1Down);
    y1u = _mm_set1_ps(y1Up);
    x2d = _mm_set1_ps(x2Down);
    x2u = _mm_set1_ps(x2Up);
    y2d = _mm_set1_ps(y2Down);
    y2u = _mm_set1_ps(y2Up);
#endif
}

void IndexQuad::set(int c, const IndexNode& node) {
    minX[c] = floatDown(node.minX);
    minY[c] = floatDown(node.minY);
    maxX[c] = floatUp(node.maxX);
    maxY[c] = floatUp(node.maxY);
    children[c] = node.children;
    boxStart[c] = node.boxBegin;
    boxStart[c + 1] = node.boxEnd;
    if (node.regular) regular = static_cast<uint8_t>(regular | (1u << c));
    if (node.boxBegin < node.boxEnd) filled = static_cast<uint8_t>(filled | (1u << c));
}

}  // namespace vqmap

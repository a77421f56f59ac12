#include "vqmap/indexes/IndexQuad.hpp"

#include <cmath>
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
    return static_cast<double>(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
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
      y2Up(floatUp(e.maxY)) {}

void IndexQuad::set(int c, const IndexNode& node) {
    minX[c] = floatDown(node.minX);
    minY[c] = floatDown(node.minY);
    maxX[c] = floatUp(node.maxX);
    maxY[c] = floatUp(node.maxY);
    children[c] = node.children;
    boxStart[c] = node.boxBegin;
    boxStart[c + 1] = node.boxEnd;
    if (node.regular) regular = static_cast<uint8_t>(regular | (1u << c));
    leaves = node.isLeaf;
}

}  // namespace vqmap

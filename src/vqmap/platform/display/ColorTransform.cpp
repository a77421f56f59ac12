/*
 * Applies and composes linear colour changes, channel by channel. apply() rounds and clamps
 * through channel(), while concat() works on the factors alone and clamps nothing.
 */
#include "vqmap/platform/display/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

namespace vqmap {

namespace {
uint32_t channel(uint32_t value, double multiplier, double offset) {
    // 200 × 1.5 + 10 is 310 and ends as 255.
    const double v = std::round(static_cast<double>(value) * multiplier + offset);
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
}
}  // namespace

bool ColorTransform::isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 && greenOffset == 0 &&
           blueOffset == 0 && alphaOffset == 0;
}

bool ColorTransform::isIdentity() const { return isAlphaOnly() && alphaMultiplier == 1; }

void ColorTransform::concat(const ColorTransform& o) {
    // Multiplying out (v × m + p) × n + q gives the offset p × n + q: ×2 + 10 followed by ×0.5 +
    // 20 becomes ×1 + 25. Offsets come before multipliers so that a transform concatenated with
    // itself still reads its old multipliers.
    redOffset = redOffset * o.redMultiplier + o.redOffset;
    greenOffset = greenOffset * o.greenMultiplier + o.greenOffset;
    blueOffset = blueOffset * o.blueMultiplier + o.blueOffset;
    alphaOffset = alphaOffset * o.alphaMultiplier + o.alphaOffset;
    redMultiplier *= o.redMultiplier;
    greenMultiplier *= o.greenMultiplier;
    blueMultiplier *= o.blueMultiplier;
    alphaMultiplier *= o.alphaMultiplier;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
    const uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
    const uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    const uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    const uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace vqmap

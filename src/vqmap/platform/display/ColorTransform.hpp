#pragma once

#include <cstdint>

namespace vqmap {

// Per-channel colour change: each channel becomes value × multiplier + offset, clamped to 0..255
// (offsets in 0..255 units, applied to unpremultiplied colour).
class ColorTransform {
public:
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    // True when only the alpha multiplier differs from identity (drawn as plain opacity).
    bool isAlphaOnly() const;
    bool isIdentity() const;
    // this = other applied after this.
    void concat(const ColorTransform& other);
    // Applies to one 0xAARRGGBB colour (not premultiplied).
    uint32_t apply(uint32_t argb) const;

    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace vqmap

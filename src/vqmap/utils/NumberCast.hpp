#pragma once

#include <cmath>
#include <cstdint>

namespace vqmap {

// Truncation toward zero into a 32-bit signed integer, wrapping modulo 2^32 like the ECMAScript
// ToInt32 the engine's arithmetic was written for; NaN and infinities give 0. A plain cast would
// be undefined behaviour for those and for values out of range.
inline std::int32_t toInt32(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<std::int32_t>(t);
    double wrapped = std::fmod(t, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
}

// The nearest integer, halves toward positive infinity: 2.5 gives 3, -2.5 gives -2. Written as
// floor plus a comparison so that 0.49999999999999994 gives 0 (floor(v + 0.5) would give 1).
inline double roundHalfUp(double v) {
    const double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

}  // namespace vqmap

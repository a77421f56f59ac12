#include "vqmap/layers/tiles/TileRetry.hpp"

#include <algorithm>
#include <cmath>

namespace vqmap {

double TileRetry::delayMs(std::int32_t retry, double random) const {
    const double first = std::max(firstDelayMs, 0.0);
    const double cap = std::max(maxDelayMs, 0.0);
    const double growth = std::max(factor, 1.0);
    // The power is capped by the exponent: a retry count in the thousands cannot overflow it.
    const double nominal = std::min(cap, first * std::pow(growth, std::clamp(retry - 1, 0, 1000)));
    const double share = std::clamp(jitter, 0.0, 1.0) * std::clamp(random, 0.0, 1.0);
    return std::isfinite(nominal) ? nominal * (1 - share) : cap;
}

}  // namespace vqmap

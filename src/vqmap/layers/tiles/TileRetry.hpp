#pragma once

#include <cstdint>

namespace vqmap {

// How a tile asks again after a failure that may pass (LoadError::transient): at most maxRetries
// more times, retry k (from 1) waiting min(maxDelayMs, firstDelayMs x factor^(k-1)) less a random
// share of up to `jitter` of it, so tiles that failed together do not all come back together.
// Out-of-range values are read as the nearest sensible ones (no negative waits, factor >= 1,
// jitter within 0..1).
struct TileRetry {
    std::int32_t maxRetries = 3;
    double firstDelayMs = 1000;
    double factor = 2;
    double maxDelayMs = 30000;
    double jitter = 0.5;

    // No retry at all: a failed tile stays blank until its cell is made again.
    static TileRetry none() { return TileRetry{0}; }

    // Milliseconds before retry number `retry` (1 for the first), for a random number in [0, 1).
    double delayMs(std::int32_t retry, double random) const;
};

}  // namespace vqmap

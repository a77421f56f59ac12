#pragma once

#include <chrono>
#include <utility>

namespace vqmap::bench {

// The wall-clock seconds one call of run takes; its result goes to result.
template <typename F, typename R>
double seconds(F&& run, R& result) {
    const auto start = std::chrono::steady_clock::now();
    result = std::forward<F>(run)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vqmap::bench

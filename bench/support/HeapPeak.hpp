#pragma once

// The heap a benchmark program holds, for the ones that report peak memory: replaces the global
// operator new and delete with counting ones (usable sizes of the blocks, so allocator rounding
// counts). Include it in exactly one source file of a program.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vqmap::bench::heap {

inline std::atomic<std::size_t> live{0};
inline std::atomic<std::size_t> peak{0};

inline void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t top = peak.load(std::memory_order_relaxed);
    while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
    return p;
}

inline void release(void* p) noexcept {
    if (!p) return;
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

// Starts a measurement: the bytes held now, which is also the peak from now on.
inline std::size_t mark() {
    const std::size_t now = live.load();
    peak.store(now);
    return now;
}

}  // namespace vqmap::bench::heap

void* operator new(std::size_t size) { return vqmap::bench::heap::allocate(size); }
void* operator new[](std::size_t size) { return vqmap::bench::heap::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vqmap::bench::heap::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { vqmap::bench::heap::release(p); }
void operator delete[](void* p) noexcept { vqmap::bench::heap::release(p); }
void operator delete(void* p, std::size_t) noexcept { vqmap::bench::heap::release(p); }
void operator delete[](void* p, std::size_t) noexcept { vqmap::bench::heap::release(p); }

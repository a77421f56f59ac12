// Peak memory of opening a Shapefile of about 1 000 000 vertices (50 000 polygons of 20 nodes,
// one in ten with a hole), per vertex: the heap at its highest during ShpProvider::open over the
// heap before, and what the open provider keeps (buffer, index, attribute table). Counted by this
// program's own operator new and delete (usable sizes of the blocks, so allocator rounding counts).
// Then the peak of scanning the same file record by record (SHP::scan, vqmap-info's pass).
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "BenchData.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/datas/parsers/SHP.hpp"

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t top = peak.load(std::memory_order_relaxed);
    while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace vqmap_bench {

void printMemoryLine() {
    constexpr std::size_t kPolygons = 50000, kNodes = 20;
    const std::string path = BenchData::polygons("polygons1m", kPolygons, kNodes) + ".shp";
    const auto vertices = static_cast<double>(BenchData::nodeCount(kPolygons, kNodes));
    const std::size_t before = live.load();
    peak.store(before);
    {
        vqmap::ShpProvider provider(path, "EPSG:4326");
        provider.open("EPSG:900913");
        const std::size_t kept = live.load() - before;
        const std::size_t highest = peak.load() - before;
        std::printf(
            "Memory of opening %.0f vertices (%zu polygons): peak %.1f bytes/vertex, kept while open %.1f "
            "bytes/vertex (the coordinates alone: 16)\n",
            vertices, kPolygons, static_cast<double>(highest) / vertices, static_cast<double>(kept) / vertices);
    }
    peak.store(live.load());
    {
        // vqmap-info's pass: one record at a time, whatever the file's size.
        vqmap::SHP shp(path);
        std::size_t records = 0;
        shp.scan([&records](std::size_t, const vqmap::VQB&) { ++records; });
        std::printf("Memory of scanning the same %zu records one by one: peak %.1f KiB in all\n", records,
                    static_cast<double>(peak.load() - before) / 1024.0);
    }
    std::fflush(stdout);
}

}  // namespace vqmap_bench

// A long pan over a tablet-sized view: the cost of one map move through the layer root (space
// update, every layer told, the cell window updated incrementally) and the heap allocations it
// makes once warmed up, which should be none: cells come from the pool and the window's lists
// keep their storage.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "vqmap/layers/Layer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace {

std::atomic<long> gAllocations{0};

void* allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every allocation of the program goes through these, so the counter sees them all.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace vqmap {
namespace {

// A layer without tiles: it looks at each cell it is lent, as a tile layer reads the id.
class TilelessLayer : public Layer {
public:
    explicit TilelessLayer(std::string id) : Layer(std::move(id), nullptr) {}
    void createCell(const Cell& cell) override { benchmark::DoNotOptimize(cell.id.size()); }
    void removeCell(const Cell& cell) override { benchmark::DoNotOptimize(cell.id.size()); }
    void doMove(double dx, double dy) override {
        offsetX_ += dx;
        offsetY_ += dy;
        benchmark::DoNotOptimize(offsetX_);
        benchmark::DoNotOptimize(offsetY_);
    }

private:
    double offsetX_ = 0;
    double offsetY_ = 0;
};

// Taipei 101 in spherical Mercator.
const Coord kTaipei{13532498.238538906, 2879921.3364134445};

struct View {
    View() : space(std::make_shared<Space>(Settings::googleSettings())), root(std::make_shared<LayerManager>(space)) {
        GlobalParams::zoomOffset = 0.2;
        root->add(std::make_shared<TilelessLayer>("first"));
        root->add(std::make_shared<TilelessLayer>("second"));
        root->setScreen(1080, 1920);
        root->setCenter(kTaipei, 16);
    }
    std::shared_ptr<Space> space;
    std::shared_ptr<LayerManager> root;
};

// Runs `moves` moves of (dx, dy) after a warm-up of the same moves; reports the allocations made
// by the timed moves, per move.
void panBy(benchmark::State& state, double dx, double dy) {
    View view;
    // Warm-up: the window's lists reach the sizes these moves need.
    for (int i = 0; i < 300; ++i) view.root->doMove(dx, dy);
    const long before = gAllocations.load();
    for (auto _ : state) view.root->doMove(dx, dy);
    const long made = gAllocations.load() - before;
    state.counters["allocs_per_move"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.counters["pool_free"] = view.root->getPool().getNodeCount();
    // Non-zero: shows the counter does see the allocations of building the view.
    state.counters["allocs_before"] = static_cast<double>(before);
}

void BM_PanOnePixel(benchmark::State& state) { panBy(state, 1, 0); }
// Diagonal tile-size moves trade a column and a row on every move.
void BM_PanOneTile(benchmark::State& state) { panBy(state, 256, 256); }

// The space alone, as a drag event updates it.
void BM_SpaceDoMove(benchmark::State& state) {
    View view;
    const long before = gAllocations.load();
    for (auto _ : state) {
        view.space->doMove(1, 0);
        benchmark::DoNotOptimize(view.space->getMinM());
    }
    const long made = gAllocations.load() - before;
    state.counters["allocs_per_move"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_PanOnePixel)->Iterations(10000);
BENCHMARK(BM_PanOneTile)->Iterations(1000);
BENCHMARK(BM_SpaceDoMove)->Iterations(10000);

}  // namespace
}  // namespace vqmap

BENCHMARK_MAIN();

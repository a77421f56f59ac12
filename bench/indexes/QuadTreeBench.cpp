// Building and querying the quad tree over 100 000 and 1 000 000 geometry boxes, against
// Boost.Geometry's R*-tree on the same boxes when Boost is installed. The boxes mimic a city's
// vector data in metres: mostly small (buildings, points of interest), some medium (blocks,
// parks) and a few long ones (roads, rivers, boundaries). Each benchmark iteration runs one whole
// query cycle: a pan across the city at street level on a phone screen (one viewport query per
// frame), or the taps (point queries) a user makes along that pan. Before an R-tree is timed,
// both indexes answer every query of every cycle and must return the same ids; the program
// stops with an error otherwise. Ends with a table of build times, queries per second, the
// quad tree / R-tree ratio and heap bytes per box.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "vqmap/indexes/QuadTree.hpp"

#if __has_include(<boost/geometry/index/rtree.hpp>)
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#define VQMAP_HAVE_BOOST_RTREE 1
#endif

// Heap accounting for the memory column: every allocation of the program is counted, and a
// structure's footprint is the growth of live bytes while it is built.
namespace {
std::atomic<long long> liveBytes{0};
}

void* operator new(std::size_t size) {
    void* p = std::malloc(size + sizeof(std::max_align_t));
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    liveBytes += static_cast<long long>(size);
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    void* base = static_cast<char*>(p) - sizeof(std::max_align_t);
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// Over-aligned types (the quad tree's cache-line records) come through these; the size sits in
// the first of `align` spare bytes in front of the block.
void* operator new(std::size_t size, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    void* p = std::aligned_alloc(a, (size + a + a - 1) / a * a);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    liveBytes += static_cast<long long>(size);
    return static_cast<char*>(p) + a;
}
void operator delete(void* p, std::align_val_t align) noexcept {
    if (!p) return;
    void* base = static_cast<char*>(p) - static_cast<std::size_t>(align);
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { operator delete(p, align); }

namespace {

using vqmap::Extent;
using vqmap::IndexBox;
using vqmap::QuadTree;

constexpr double AREA_MIN_X = 280000, AREA_MIN_Y = 2750000, AREA_SIZE = 60000;        // a 60 km square (TWD97)
constexpr double METRES_PER_PIXEL = 2.39;                                             // street level
constexpr double VIEW_W = 1080 * METRES_PER_PIXEL, VIEW_H = 1920 * METRES_PER_PIXEL;  // a phone screen
constexpr double PAN_STEP = 48 * METRES_PER_PIXEL;                                    // a brisk drag: 48 px per frame
constexpr int PAN_PASSES = 5;  // rows of the pan, one screen height apart

struct Dataset {
    std::vector<IndexBox> boxes;
    std::vector<Extent> viewports;  // the pan, frame by frame
    std::vector<Extent> taps;       // one point query per frame, somewhere on the screen
};

// A serpentine pan over the middle of the city: east along a row, one screen north, west along
// the next row, and so on, a viewport query per frame (the moves north included).
std::vector<Extent> panCycle() {
    std::vector<Extent> frames;
    const auto frame = [&](double x, double y) {
        frames.push_back(Extent{x - VIEW_W / 2, y - VIEW_H / 2, x + VIEW_W / 2, y + VIEW_H / 2});
    };
    const double west = AREA_MIN_X + VIEW_W / 2, east = AREA_MIN_X + AREA_SIZE - VIEW_W / 2;
    const double south = AREA_MIN_Y + AREA_SIZE / 2 - (PAN_PASSES - 1) * VIEW_H / 2;
    double x = west;
    for (int pass = 0; pass < PAN_PASSES; ++pass) {
        const double y = south + pass * VIEW_H;
        const double step = pass % 2 == 0 ? PAN_STEP : -PAN_STEP, end = pass % 2 == 0 ? east : west;
        for (; step > 0 ? x <= end : x >= end; x += step) frame(x, y);
        x -= step;
        if (pass + 1 < PAN_PASSES) {
            for (double up = y + PAN_STEP; up < y + VIEW_H; up += PAN_STEP) frame(x, up);
        }
    }
    return frames;
}

Dataset makeDataset(std::size_t count) {
    std::mt19937_64 random(20240611 + count);
    std::uniform_real_distribution<double> unit(0, 1);
    // Geometries cluster towards the centre, as a city's do: the mean of two uniforms.
    const auto position = [&] { return (unit(random) + unit(random)) * 0.5 * AREA_SIZE; };
    Dataset data;
    data.boxes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double kind = unit(random);
        double w, h;
        if (kind < 0.90) {  // buildings and points: 0 to 40 m
            w = unit(random) * 40;
            h = unit(random) * 40;
        } else if (kind < 0.99) {  // blocks and parks: 50 to 500 m
            w = 50 + unit(random) * 450;
            h = 50 + unit(random) * 450;
        } else {  // roads and rivers: 2 to 15 km long, 20 to 300 m across
            const double length = 2000 + unit(random) * 13000, across = 20 + unit(random) * 280;
            const bool eastWest = unit(random) < 0.5;
            w = eastWest ? length : across;
            h = eastWest ? across : length;
        }
        const double x = AREA_MIN_X + position(), y = AREA_MIN_Y + position();
        data.boxes.emplace_back(static_cast<int32_t>(i), x, y, x + w, y + h);
    }
    data.viewports = panCycle();
    for (const Extent& v : data.viewports) {
        const double x = v.minX + unit(random) * VIEW_W, y = v.minY + unit(random) * VIEW_H;
        data.taps.push_back(Extent{x, y, x, y});
    }
    return data;
}
const Dataset& dataset(std::size_t count) {
    static std::map<std::size_t, Dataset> cache;
    auto it = cache.find(count);
    if (it == cache.end()) it = cache.emplace(count, makeDataset(count)).first;
    return it->second;
}

const QuadTree& quadTree(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<QuadTree>> cache;
    auto& tree = cache[count];
    if (!tree) tree = std::make_unique<QuadTree>(dataset(count).boxes);
    return *tree;
}

void BM_QuadTreeBuild(benchmark::State& state) {
    const auto& boxes = dataset(static_cast<std::size_t>(state.range(0))).boxes;
    for (auto _ : state) {
        QuadTree tree(boxes);
        benchmark::DoNotOptimize(tree.getNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One whole cycle per iteration; an item is one query. search(extent) returns the hit count.
template <typename Search>
void runCycles(benchmark::State& state, const std::vector<Extent>& cycle, Search search) {
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const Extent& extent : cycle) hits += search(extent);
    }
    const auto queries = static_cast<double>(state.iterations()) * static_cast<double>(cycle.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cycle.size()));
    state.counters["queries/cycle"] = static_cast<double>(cycle.size());
    state.counters["hits/query"] = static_cast<double>(hits) / queries;
}

const std::vector<Extent>& cycleOf(std::size_t count, bool viewport) {
    return viewport ? dataset(count).viewports : dataset(count).taps;
}

void checkAgainstRTree(std::size_t count);

template <bool Viewport>
void BM_QuadTreeQuery(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const QuadTree& tree = quadTree(count);
    checkAgainstRTree(count);
    std::vector<int32_t> result;
    runCycles(state, cycleOf(count, Viewport), [&](const Extent& extent) {
        result.clear();
        tree.search(extent, result);
        benchmark::DoNotOptimize(result.data());
        return result.size();
    });
}

// The sorted ids a search returned; stops the program if one comes twice.
std::vector<int32_t> idSet(std::vector<int32_t> ids, const char* index, std::size_t query) {
    std::sort(ids.begin(), ids.end());
    const auto twice = std::adjacent_find(ids.begin(), ids.end());
    if (twice != ids.end()) {
        std::fprintf(stderr, "FAILED: %s returned id %d twice for query %zu\n", index, *twice, query);
        std::exit(1);
    }
    return ids;
}

// Stops the program unless the quad tree and the other index return the same ids for every
// query of both cycles. otherSearch(extent, ids) appends the other index's ids.
template <typename OtherSearch>
void compareIndexes(std::size_t count, const char* other, OtherSearch otherSearch) {
    const QuadTree& tree = quadTree(count);
    for (const bool viewport : {true, false}) {
        const auto& cycle = cycleOf(count, viewport);
        for (std::size_t q = 0; q < cycle.size(); ++q) {
            std::vector<int32_t> theirs;
            otherSearch(cycle[q], theirs);
            const auto mine = idSet(tree.search(cycle[q]), "the quad tree", q);
            theirs = idSet(std::move(theirs), other, q);
            if (mine == theirs) continue;
            const auto [a, b] = std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end());
            const std::string difference = a == mine.end() ? "id " + std::to_string(*b) + " only in the other"
                                           : b == theirs.end()
                                               ? "id " + std::to_string(*a) + " only in the quad tree"
                                               : "ids " + std::to_string(*a) + " / " + std::to_string(*b);
            std::fprintf(stderr,
                         "FAILED: over %zu boxes, %s query %zu (%s) gives %zu ids in the quad tree and %zu in %s; "
                         "first difference: %s\n",
                         count, viewport ? "viewport" : "point", q, cycle[q].toString().c_str(), mine.size(),
                         theirs.size(), other, difference.c_str());
            std::exit(1);
        }
    }
}

#ifdef VQMAP_HAVE_BOOST_RTREE
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Value = std::pair<BBox, int32_t>;
using RTree = bgi::rtree<Value, bgi::rstar<16>>;

std::vector<Value> rtreeValues(const std::vector<IndexBox>& boxes) {
    std::vector<Value> values;
    values.reserve(boxes.size());
    for (const auto& b : boxes) values.emplace_back(BBox(BPoint(b.minX, b.minY), BPoint(b.maxX, b.maxY)), b.id);
    return values;
}

// Inserted one by one (the R* split and reinsertion at work), or bulk-loaded from the range.
template <bool Packed>
std::unique_ptr<RTree> buildRTree(const std::vector<Value>& values) {
    if constexpr (Packed) {
        return std::make_unique<RTree>(values.begin(), values.end());
    } else {
        auto tree = std::make_unique<RTree>();
        for (const auto& v : values) tree->insert(v);
        return tree;
    }
}

// Appends the ids of the values meeting extent (edges included, as in the quad tree).
void searchRTree(const RTree& tree, const Extent& e, std::vector<int32_t>& ids) {
    tree.query(bgi::intersects(BBox(BPoint(e.minX, e.minY), BPoint(e.maxX, e.maxY))),
               boost::make_function_output_iterator([&ids](const Value& v) { ids.push_back(v.second); }));
}

// Built on first use, and checked against the quad tree then.
template <bool Packed>
const RTree& rtree(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<RTree>> cache;
    auto& tree = cache[count];
    if (!tree) {
        tree = buildRTree<Packed>(rtreeValues(dataset(count).boxes));
        compareIndexes(count, Packed ? "the bulk-loaded R-tree" : "the inserted R-tree",
                       [&](const Extent& e, std::vector<int32_t>& ids) { searchRTree(*tree, e, ids); });
    }
    return *tree;
}

void checkAgainstRTree(std::size_t count) { rtree<true>(count); }

template <bool Packed>
void BM_RTreeBuild(benchmark::State& state) {
    const auto values = rtreeValues(dataset(static_cast<std::size_t>(state.range(0))).boxes);
    for (auto _ : state) {
        auto tree = buildRTree<Packed>(values);
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The R-tree hands back its values (box and id) as a caller of its query would keep them.
template <bool Packed, bool Viewport>
void BM_RTreeQuery(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const RTree& tree = rtree<Packed>(count);
    std::vector<Value> result;
    runCycles(state, cycleOf(count, Viewport), [&](const Extent& e) {
        result.clear();
        tree.query(bgi::intersects(BBox(BPoint(e.minX, e.minY), BPoint(e.maxX, e.maxY))), std::back_inserter(result));
        benchmark::DoNotOptimize(result.data());
        return result.size();
    });
}
#else
void checkAgainstRTree(std::size_t) {}
#endif

void sizes(benchmark::internal::Benchmark* b) { b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_QuadTreeBuild)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadTreeQuery<true>)->Name("BM_QuadTreeViewport")->Apply(sizes);
BENCHMARK(BM_QuadTreeQuery<false>)->Name("BM_QuadTreePoint")->Apply(sizes);
#ifdef VQMAP_HAVE_BOOST_RTREE
BENCHMARK(BM_RTreeBuild<false>)->Name("BM_RTreeInsertBuild")->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RTreeBuild<true>)->Name("BM_RTreePackBuild")->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RTreeQuery<false, true>)->Name("BM_RTreeInsertViewport")->Apply(sizes);
BENCHMARK(BM_RTreeQuery<false, false>)->Name("BM_RTreeInsertPoint")->Apply(sizes);
BENCHMARK(BM_RTreeQuery<true, true>)->Name("BM_RTreePackViewport")->Apply(sizes);
BENCHMARK(BM_RTreeQuery<true, false>)->Name("BM_RTreePackPoint")->Apply(sizes);
#endif

// Keeps each run's rate so that the summary can set the two indexes side by side.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;  // items per second, by "name/size"
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With repetitions, the median stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.str();
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end()) rate[name] = items->second;
            seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

template <typename Build>
double heapBytesPerBox(std::size_t count, Build build) {
    const long long before = liveBytes.load();
    auto structure = build();
    const long long after = liveBytes.load();
    benchmark::DoNotOptimize(structure.get());
    return static_cast<double>(after - before) / static_cast<double>(count);
}

void printSummary(const SummaryReporter& r) {
    const auto get = [](const std::map<std::string, double>& m, const std::string& key) {
        const auto it = m.find(key);
        return it == m.end() ? 0.0 : it->second;
    };
    std::printf("\n%-9s %-26s %10s %14s %14s %12s %10s\n", "boxes", "index", "build ms", "viewport q/s", "point q/s",
                "qt/rt (v,p)", "bytes/box");
    for (const std::size_t n : {std::size_t{100000}, std::size_t{1000000}}) {
        const std::string s = "/" + std::to_string(n);
        // Sizes left out by a filter are not built for the memory column either.
        const bool ran = std::any_of(r.seconds.begin(), r.seconds.end(), [&](const auto& run) {
            return run.first.size() > s.size() && run.first.compare(run.first.size() - s.size(), s.size(), s) == 0;
        });
        if (!ran) continue;
        const double qtView = get(r.rate, "BM_QuadTreeViewport" + s), qtPoint = get(r.rate, "BM_QuadTreePoint" + s);
        const double qtBytes = heapBytesPerBox(n, [&] { return std::make_unique<QuadTree>(dataset(n).boxes); });
        std::printf("%-9zu %-26s %10.1f %14.0f %14.0f %12s %10.1f\n", n, "QuadTree",
                    get(r.seconds, "BM_QuadTreeBuild" + s) * 1e3, qtView, qtPoint, "", qtBytes);
#ifdef VQMAP_HAVE_BOOST_RTREE
        const auto values = rtreeValues(dataset(n).boxes);
        for (const bool packed : {false, true}) {
            const std::string kind = packed ? "Pack" : "Insert";
            const double rtView = get(r.rate, "BM_RTree" + kind + "Viewport" + s);
            const double rtPoint = get(r.rate, "BM_RTree" + kind + "Point" + s);
            const double bytes = packed ? heapBytesPerBox(n, [&] { return buildRTree<true>(values); })
                                        : heapBytesPerBox(n, [&] { return buildRTree<false>(values); });
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2f, %.2f", rtView > 0 ? qtView / rtView : 0,
                          rtPoint > 0 ? qtPoint / rtPoint : 0);
            std::printf("%-9zu %-26s %10.1f %14.0f %14.0f %12s %10.1f\n", n,
                        packed ? "rtree rstar<16> bulk-load" : "rtree rstar<16> inserted",
                        get(r.seconds, "BM_RTree" + kind + "Build" + s) * 1e3, rtView, rtPoint, ratio, bytes);
        }
#endif
    }
#ifndef VQMAP_HAVE_BOOST_RTREE
    std::printf("(Boost.Geometry not installed: no R-tree comparison)\n");
#endif
    std::printf("qt/rt: quad tree queries per second over the R-tree's (goal >= 1)\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}

// Throughput and agreement of the transformation service against PROJ on the same points and the
// same definition strings: 1 000 000 points over Taiwan, EPSG:4326 to the TWD97 and TWD67 grids
// and to Web Mercator, and each grid back to EPSG:4326. Prints a table first, then runs the
// Google Benchmark cases. Arguments are read before any table is built, so --help is immediate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vqmap/referencing/ProjHx.hpp"

#ifdef VQMAP_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr std::size_t kPoints = 1000000;
constexpr int kRuns = 7;
constexpr double kMetresPerDegree = 111319.49;  // equatorial: an upper bound for a degree of latitude

struct Target {
    const char* code;
    // The registry's definition in PROJ's spelling: PROJ's ellipsoid names are case-sensitive
    // (GRS80, aust_SA, WGS84) and it has no "degrees" unit or "title".
    const char* projDefinition;
};

constexpr const char* kWgs84 = "EPSG:4326";
constexpr const char* kProjWgs84 = "+proj=longlat +ellps=WGS84 +datum=WGS84 +no_defs +type=crs";
constexpr std::array<Target, 3> kTargets = {{
    {"EPSG:3826", "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m +type=crs"},
    {"EPSG:3828",
     "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=aust_SA +units=m "
     "+towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329 +type=crs"},
    {"EPSG:900913",
     "+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m +type=crs"},
}};

enum class Direction { Forward, Inverse };  // forward: EPSG:4326 to the target; inverse: back

struct Points {
    std::vector<double> xs, ys;
};

// Fixed seed: every run converts the same points (lon 119-122.5, lat 21.5-26.5).
const Points& taiwan() {
    static const Points points = [] {
        Points p;
        std::mt19937_64 random(20240521);
        std::uniform_real_distribution<double> lon(119, 122.5), lat(21.5, 26.5);
        p.xs.resize(kPoints);
        p.ys.resize(kPoints);
        for (std::size_t i = 0; i < kPoints; ++i) {
            p.xs[i] = lon(random);
            p.ys[i] = lat(random);
        }
        return p;
    }();
    return points;
}

// The same points in a target's grid: the input of the inverse cases.
const Points& grid(std::size_t target) {
    static std::array<std::optional<Points>, kTargets.size()> grids;
    if (!grids[target]) {
        Points p = taiwan();
        vqmap::ProjHx::transformCoords(kWgs84, kTargets[target].code, p.xs.data(), p.ys.data(), kPoints);
        grids[target] = std::move(p);
    }
    return *grids[target];
}

const Points& input(std::size_t target, Direction direction) {
    return direction == Direction::Forward ? taiwan() : grid(target);
}

void convertVqmap(std::size_t target, Direction direction, Points& p) {
    const char* code = kTargets[target].code;
    const bool forward = direction == Direction::Forward;
    vqmap::ProjHx::transformCoords(forward ? kWgs84 : code, forward ? code : kWgs84, p.xs.data(), p.ys.data(),
                                   p.xs.size());
}

// Largest distance between two results, in metres; degrees are scaled by the equatorial degree.
double maxDifference(const Points& mine, const Points& theirs, Direction direction) {
    double maxDiff = 0;
    for (std::size_t i = 0; i < mine.xs.size(); ++i) {
        double dx = mine.xs[i] - theirs.xs[i];
        double dy = mine.ys[i] - theirs.ys[i];
        if (direction == Direction::Inverse) {
            dx *= kMetresPerDegree * std::cos(theirs.ys[i] * vqmap::ProjHx::PI_OVER_180);
            dy *= kMetresPerDegree;
        }
        const double d = std::hypot(dx, dy);
        maxDiff = std::isnan(d) ? INFINITY : std::max(maxDiff, d);
    }
    return maxDiff;
}

#ifdef VQMAP_HAVE_PROJ
struct ProjPeer {
    PJ_CONTEXT* context = nullptr;
    PJ* operation = nullptr;

    explicit ProjPeer(const char* target) {
        context = proj_context_create();
        proj_context_set_enable_network(context, 0);
        operation = proj_create_crs_to_crs(context, kProjWgs84, target, nullptr);
    }
    ~ProjPeer() {
        proj_destroy(operation);
        proj_context_destroy(context);
    }
    ProjPeer(const ProjPeer&) = delete;
    ProjPeer& operator=(const ProjPeer&) = delete;

    void convert(Direction direction, Points& p) const {
        proj_trans_generic(operation, direction == Direction::Forward ? PJ_FWD : PJ_INV, p.xs.data(), sizeof(double),
                           p.xs.size(), p.ys.data(), sizeof(double), p.ys.size(), nullptr, 0, 0, nullptr, 0, 0);
    }
};
#endif

double secondsOf(const Points& from, Points& work, auto convert) {
    work = from;
    const auto start = std::chrono::steady_clock::now();
    convert(work);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Best of kRuns for each side, the two sides taking turns so that a change in the machine's load
// falls on both.
void printRow(std::size_t target, Direction direction) {
    const bool forward = direction == Direction::Forward;
    const std::string label = forward ? std::string(kWgs84) + " -> " + kTargets[target].code
                                      : std::string(kTargets[target].code) + " -> " + kWgs84;
    const Points& from = input(target, direction);
    Points mine;
    double vqmapSeconds = 1e30;
#ifdef VQMAP_HAVE_PROJ
    ProjPeer peer(kTargets[target].projDefinition);
    if (!peer.operation) {
        std::printf("%-26s %16s\n", label.c_str(), "(PROJ failed)");
        return;
    }
    Points theirs;
    double projSeconds = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        vqmapSeconds =
            std::min(vqmapSeconds, secondsOf(from, mine, [&](Points& p) { convertVqmap(target, direction, p); }));
        projSeconds = std::min(projSeconds, secondsOf(from, theirs, [&](Points& p) { peer.convert(direction, p); }));
    }
    std::printf("%-26s %14.0f %14.0f %7.2fx %14.3e\n", label.c_str(), kPoints / vqmapSeconds, kPoints / projSeconds,
                projSeconds / vqmapSeconds, maxDifference(mine, theirs, direction));
#else
    for (int run = 0; run < kRuns; ++run) {
        vqmapSeconds =
            std::min(vqmapSeconds, secondsOf(from, mine, [&](Points& p) { convertVqmap(target, direction, p); }));
    }
    std::printf("%-26s %14.0f %14s\n", label.c_str(), kPoints / vqmapSeconds, "(PROJ not built in)");
#endif
}

void printTable() {
    std::printf("%zu points over Taiwan; best of %d runs; differences in metres (degrees scaled by %.2f m)\n", kPoints,
                kRuns, kMetresPerDegree);
    std::printf("%-26s %14s %14s %8s %14s\n", "conversion", "vqmap pts/s", "PROJ pts/s", "ratio", "max diff (m)");
    for (std::size_t target = 0; target < kTargets.size(); ++target) {
        for (Direction direction : {Direction::Forward, Direction::Inverse}) printRow(target, direction);
    }
#ifdef VQMAP_HAVE_PROJ
    for (const Target& target : kTargets) {
        ProjPeer peer(target.projDefinition);
        if (!peer.operation) continue;
        const PJ_PROJ_INFO info = proj_pj_info(peer.operation);
        std::printf("PROJ pipeline to %s: %s\n", target.code, info.definition ? info.definition : "?");
    }
#endif
    std::fflush(stdout);
}

std::string caseLabel(const benchmark::State& state) {
    const char* code = kTargets[static_cast<std::size_t>(state.range(0))].code;
    return state.range(1) == 0 ? std::string(kWgs84) + " -> " + code : std::string(code) + " -> " + kWgs84;
}

void BM_VqmapTransformCoords(benchmark::State& state) {
    const auto target = static_cast<std::size_t>(state.range(0));
    const auto direction = static_cast<Direction>(state.range(1));
    const Points& from = input(target, direction);
    Points work;
    for (auto _ : state) {
        state.PauseTiming();
        work = from;
        state.ResumeTiming();
        convertVqmap(target, direction, work);
        benchmark::DoNotOptimize(work.xs.data());
    }
    state.SetLabel(caseLabel(state));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_VqmapTransformCoords)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

#ifdef VQMAP_HAVE_PROJ
void BM_ProjTransGeneric(benchmark::State& state) {
    const auto target = static_cast<std::size_t>(state.range(0));
    const auto direction = static_cast<Direction>(state.range(1));
    ProjPeer peer(kTargets[target].projDefinition);
    if (!peer.operation) {
        state.SkipWithError("PROJ could not create the operation");
        return;
    }
    const Points& from = input(target, direction);
    Points work;
    for (auto _ : state) {
        state.PauseTiming();
        work = from;
        state.ResumeTiming();
        peer.convert(direction, work);
        benchmark::DoNotOptimize(work.xs.data());
    }
    state.SetLabel(caseLabel(state));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_ProjTransGeneric)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark answers --help itself (and exits) here, before any point table exists.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    printTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

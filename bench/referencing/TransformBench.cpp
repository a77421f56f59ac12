// Throughput and agreement of the transformation service against PROJ on the same points and the
// same definition strings: 1 000 000 points over Taiwan, EPSG:4326 to the TWD97 and TWD67 grids
// and to Web Mercator. Prints a table first, then runs the Google Benchmark cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "vqmap/referencing/ProjHx.hpp"

#ifdef VQMAP_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr std::size_t kPoints = 1000000;

struct Target {
    const char* code;
    // The registry's definition in PROJ's spelling: PROJ's ellipsoid names are case-sensitive
    // (GRS80, aust_SA, WGS84) and it has no "degrees" unit or "title".
    const char* projDefinition;
};

constexpr const char* kProjWgs84 = "+proj=longlat +ellps=WGS84 +datum=WGS84 +no_defs +type=crs";
const Target kTargets[] = {
    {"EPSG:3826", "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m +type=crs"},
    {"EPSG:3828",
     "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=aust_SA +units=m "
     "+towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329 +type=crs"},
    {"EPSG:900913",
     "+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m +type=crs"},
};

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

template <typename Convert>
double bestSeconds(Points& work, Convert convert) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        work = taiwan();
        const auto start = std::chrono::steady_clock::now();
        convert(work);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void convertVqmap(const char* code, Points& p) {
    vqmap::ProjHx::transformCoords("EPSG:4326", code, p.xs.data(), p.ys.data(), p.xs.size());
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

    void convert(Points& p) const {
        proj_trans_generic(operation, PJ_FWD, p.xs.data(), sizeof(double), p.xs.size(), p.ys.data(), sizeof(double),
                           p.ys.size(), nullptr, 0, 0, nullptr, 0, 0);
    }
};
#endif

void printTable() {
    std::printf("%zu points over Taiwan from EPSG:4326\n", kPoints);
    std::printf("%-12s %16s %16s %8s %14s\n", "target", "vqmap pts/s", "PROJ pts/s", "ratio", "max diff (m)");
    for (const Target& target : kTargets) {
        Points mine;
        const double vqmapSeconds = bestSeconds(mine, [&](Points& p) { convertVqmap(target.code, p); });
#ifdef VQMAP_HAVE_PROJ
        ProjPeer peer(target.projDefinition);
        if (!peer.operation) {
            std::printf("%-12s %16.0f %16s\n", target.code, kPoints / vqmapSeconds, "(PROJ failed)");
            continue;
        }
        Points theirs;
        const double projSeconds = bestSeconds(theirs, [&](Points& p) { peer.convert(p); });
        double maxDiff = 0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double d = std::hypot(mine.xs[i] - theirs.xs[i], mine.ys[i] - theirs.ys[i]);
            maxDiff = std::isnan(d) ? INFINITY : std::max(maxDiff, d);
        }
        std::printf("%-12s %16.0f %16.0f %7.2fx %14.3e\n", target.code, kPoints / vqmapSeconds, kPoints / projSeconds,
                    projSeconds / vqmapSeconds, maxDiff);
#else
        std::printf("%-12s %16.0f %16s\n", target.code, kPoints / vqmapSeconds, "(PROJ not built in)");
#endif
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

void BM_VqmapTransformCoords(benchmark::State& state) {
    const Target& target = kTargets[state.range(0)];
    Points work;
    for (auto _ : state) {
        state.PauseTiming();
        work = taiwan();
        state.ResumeTiming();
        convertVqmap(target.code, work);
        benchmark::DoNotOptimize(work.xs.data());
    }
    state.SetLabel(target.code);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_VqmapTransformCoords)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef VQMAP_HAVE_PROJ
void BM_ProjTransGeneric(benchmark::State& state) {
    const Target& target = kTargets[state.range(0)];
    ProjPeer peer(target.projDefinition);
    if (!peer.operation) {
        state.SkipWithError("PROJ could not create the operation");
        return;
    }
    Points work;
    for (auto _ : state) {
        state.PauseTiming();
        work = taiwan();
        state.ResumeTiming();
        peer.convert(work);
        benchmark::DoNotOptimize(work.xs.data());
    }
    state.SetLabel(target.code);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_ProjTransGeneric)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    printTable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

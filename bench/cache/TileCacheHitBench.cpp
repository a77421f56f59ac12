// The disk cache's hit path per tile: 1024 street-like 256-px PNGs (a few kilobytes each, as in
// bench_mbtiles) kept fresh in a TileDiskCache, read back in a shuffled order, warm in the
// system's file cache. Beside each figure the same tiles without the cache, so the ratio is the
// cache's own cost.
//
// BM_Bytes_*: the raw read on the UI thread: TileDiskCache::find (the digest of the address, the
// index look-up, the file read, the checks and the order-of-use update) against Files::tryReadBytes
// of the tile in a folder. BM_Load_*: a whole ImageLoader load, what a tile waits for: of an
// http: address served fresh from the cache, of the folder's file, and of the same bytes from a
// loopback HTTP server without a cache (what a hit saves, with no network in the way at all).
// The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/CounterReporter.hpp"
#include "support/PrivateFolder.hpp"
#include "support/TilePng.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/io/Files.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"

namespace vqmap {
namespace {

constexpr int kTiles = 1024;
constexpr std::size_t kMaxBytes = 16u << 20;

std::string drawnPng(int i) { return vqmap::bench::streetTilePng(static_cast<unsigned>(i * 7919 + 17)); }

// This run's own: two runs at once never share a cache or remove each other's tiles.
const std::filesystem::path& benchFolder() {
    static const bench::PrivateFolder folder("vqmap-bench-cache");
    return folder.path();
}

// The tiles, written once into a folder and a cache; a loopback server of the same bytes.
struct TileSet {
    std::vector<std::string> pngs;
    std::vector<int> order;
    std::shared_ptr<TileDiskCache> cache;
    std::int64_t bytes = 0;
    httplib::Server server;
    std::thread serving;
    int port = 0;

    std::string path(int i) const { return (benchFolder() / "folder" / (std::to_string(i) + ".png")).string(); }
    // Port 9 (discard) for the cached addresses: a miss would fail at once instead of fetching.
    std::string cachedUrl(int i) const { return "http://127.0.0.1:9/16/" + std::to_string(i) + ".png"; }
    std::string servedUrl(int i) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/16/" + std::to_string(i) + ".png";
    }
};

TileSet& tileSet() {
    static TileSet* set = [] {
        auto* s = new TileSet;
        std::filesystem::create_directories(benchFolder() / "folder");
        s->cache = std::make_shared<TileDiskCache>(benchFolder() / "cache", std::uint64_t{1} << 30);
        for (int i = 0; i < kTiles; ++i) {
            s->pngs.push_back(drawnPng(i));
            s->bytes += static_cast<std::int64_t>(s->pngs.back().size());
            std::ofstream(s->path(i), std::ios::binary) << s->pngs.back();
            TileDiskCacheEntry entry;
            entry.body.assign(s->pngs.back().begin(), s->pngs.back().end());
            entry.etag = "\"" + std::to_string(i) + "\"";
            entry.expiresAt = TileDiskCache::systemClock() + 86400;
            s->cache->store(s->cachedUrl(i), entry);
            s->order.push_back(i);
        }
        std::shuffle(s->order.begin(), s->order.end(), std::mt19937(20240229));
        s->server.Get(R"(/16/(\d+)\.png)", [s](const httplib::Request& req, httplib::Response& res) {
            res.set_content(s->pngs.at(static_cast<std::size_t>(std::stoi(req.matches[1]))), "image/png");
        });
        s->server.set_tcp_nodelay(true);  // as a tile server would: no Nagle wait on loopback
        s->port = s->server.bind_to_any_port("127.0.0.1");
        s->serving = std::thread([s] { s->server.listen_after_bind(); });
        while (!s->server.is_running()) std::this_thread::yield();
        return s;
    }();
    return *set;
}

void finish(benchmark::State& state, std::size_t tiles) {
    state.SetItemsProcessed(static_cast<std::int64_t>(tiles));
    state.counters["s_per_tile"] =
        benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["mean_tile_B"] = static_cast<double>(tileSet().bytes) / kTiles;
}

void BM_Bytes_Folder(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (int i : tileSet().order) {
            Files::tryReadBytes(tileSet().path(i), kMaxBytes, bytes);
            benchmark::DoNotOptimize(bytes.data());
            ++tiles;
        }
    }
    finish(state, tiles);
}

void BM_Bytes_Cache(benchmark::State& state) {
    std::size_t tiles = 0;
    bool missed = false;
    for (auto _ : state) {
        for (int i : tileSet().order) {
            const auto entry = tileSet().cache->find(tileSet().cachedUrl(i));
            missed |= !entry;
            benchmark::DoNotOptimize(entry);
            ++tiles;
        }
    }
    if (missed) state.SkipWithError("a tile was not in the cache");
    finish(state, tiles);
}

// One load after the other, each waited for on the event loop.
void loadAll(benchmark::State& state, const std::shared_ptr<TileDiskCache>& cache,
             const std::function<std::string(int)>& address) {
    ImageLoader loader;
    loader.setCache(cache);
    bool done = false;
    bool failed = false;
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>&) { done = true; });
    loader.onError.add([&](const LoadError&) { done = failed = true; });
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (int i : tileSet().order) {
            done = false;
            loader.load(address(i));
            while (!done) QCoreApplication::processEvents();
            ++tiles;
        }
    }
    if (failed) state.SkipWithError("a tile failed to load");
    finish(state, tiles);
}

void BM_Load_Folder(benchmark::State& state) {
    loadAll(state, nullptr, [](int i) { return tileSet().path(i); });
}

void BM_Load_Cache(benchmark::State& state) {
    loadAll(state, tileSet().cache, [](int i) { return tileSet().cachedUrl(i); });
}

void BM_Load_Loopback(benchmark::State& state) {
    loadAll(state, nullptr, [](int i) { return tileSet().servedUrl(i); });
}

BENCHMARK(BM_Bytes_Folder)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Bytes_Cache)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load_Folder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load_Cache)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load_Loopback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace vqmap

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vqmap::TileSet& set = vqmap::tileSet();  // written before any timing
    vqmap::bench::CounterReporter reporter("s_per_tile");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* a, const char* b) {
        if (const auto v = reporter.pair(a, b))
            std::printf("%s / %s: %.2f (%.1f against %.1f us a tile)\n", a, b, v->first / v->second, v->first * 1e6,
                        v->second * 1e6);
    };
    ratio("BM_Bytes_Cache", "BM_Bytes_Folder");
    ratio("BM_Load_Cache", "BM_Load_Folder");
    ratio("BM_Load_Cache", "BM_Load_Loopback");
    benchmark::Shutdown();
    set.server.stop();
    set.serving.join();
    set.cache.reset();  // the folder goes at exit, with its PrivateFolder
    return 0;
}

// Tiles per second read from one .mbtiles file against reading the same tiles from a folder
// ({z}/{x}/{y}.png), both warm in the system's file cache: 1024 tiles of level 16 around Taipei
// 101, 256-px PNGs with drawn lines (a few kilobytes each, as street tiles are), visited in a
// shuffled order that is the same for both.
//
// BM_Bytes_*: the raw read (MbTilesReader::readTile against Files::tryReadBytes), what the
// platform does on the UI thread for one tile. BM_Load_*: a whole ImageLoader load of the tile's
// address (the turn of the event loop, the read, the PNG decode), what a tile layer waits for.
// The ratios mbtiles / folder are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
#include <vector>

#include "support/CounterReporter.hpp"
#include "support/PrivateFolder.hpp"
#include "support/TilePng.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/io/Files.hpp"
#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"

namespace vqmap {
namespace {

constexpr int kLevel = 16;
constexpr int kFirstM = 54882, kFirstN = 28042;  // a 32 x 32 block around Taipei 101
constexpr int kSide = 32;
constexpr std::size_t kMaxBytes = 16u << 20;

struct TileKey {
    int m, n;
};

std::string drawnPng(int m, int n) { return vqmap::bench::streetTilePng(static_cast<unsigned>(m * 7919 + n)); }

// The folder and the file, written once with the same bytes; the visiting order.
struct TileSet {
    std::filesystem::path folder;
    std::string file;
    std::vector<TileKey> order;
    std::int64_t bytes = 0;
};

const TileSet& tileSet() {
    static const TileSet set = [] {
        TileSet s;
        static const bench::PrivateFolder run("vqmap-bench-mbtiles");  // this run's own; gone at exit
        const std::filesystem::path& dir = run.path();
        s.folder = dir / "osm";
        s.file = (dir / "osm.mbtiles").string();
        std::filesystem::create_directories(dir);
        sqlite3* db = nullptr;
        sqlite3_open(s.file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE metadata (name TEXT, value TEXT);"
                     "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                     "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &insert, nullptr);
        for (int m = kFirstM; m < kFirstM + kSide; ++m) {
            std::filesystem::create_directories(s.folder / std::to_string(kLevel) / std::to_string(m));
            for (int n = kFirstN; n < kFirstN + kSide; ++n) {
                const std::string png = drawnPng(m, n);
                s.bytes += static_cast<std::int64_t>(png.size());
                std::ofstream(s.folder / std::to_string(kLevel) / std::to_string(m) / (std::to_string(n) + ".png"),
                              std::ios::binary)
                    << png;
                sqlite3_bind_int(insert, 1, kLevel);
                sqlite3_bind_int(insert, 2, m);
                sqlite3_bind_int(insert, 3, (1 << kLevel) - 1 - n);
                sqlite3_bind_blob(insert, 4, png.data(), static_cast<int>(png.size()), SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                s.order.push_back({m, n});
            }
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::shuffle(s.order.begin(), s.order.end(), std::mt19937(20240229));
        return s;
    }();
    return set;
}

std::string folderPath(const TileKey& k) {
    return (tileSet().folder / std::to_string(kLevel) / std::to_string(k.m) / (std::to_string(k.n) + ".png")).string();
}

void finish(benchmark::State& state, std::size_t tiles) {
    state.SetItemsProcessed(static_cast<std::int64_t>(tiles));
    state.counters["tiles_per_s"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
    state.counters["mean_tile_B"] = static_cast<double>(tileSet().bytes) / static_cast<double>(tileSet().order.size());
}

void BM_Bytes_Folder(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (const TileKey& k : tileSet().order) {
            Files::tryReadBytes(folderPath(k), kMaxBytes, bytes);
            benchmark::DoNotOptimize(bytes.data());
            ++tiles;
        }
    }
    finish(state, tiles);
}

void BM_Bytes_MbTiles(benchmark::State& state) {
    const auto reader = MbTilesReader::open(tileSet().file);
    std::vector<std::uint8_t> bytes;
    std::string message;
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (const TileKey& k : tileSet().order) {
            reader->readTile(kLevel, k.m, k.n, kMaxBytes, bytes, message);
            benchmark::DoNotOptimize(bytes.data());
            ++tiles;
        }
    }
    finish(state, tiles);
}

// One load after the other, each waited for on the event loop.
void loadAll(benchmark::State& state, const std::function<std::string(const TileKey&)>& address) {
    const auto reader = MbTilesReader::open(tileSet().file);  // held, as the layer holds it
    ImageLoader loader;
    bool done = false;
    bool failed = false;
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>&) { done = true; });
    loader.onError.add([&](const LoadError&) { done = failed = true; });
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (const TileKey& k : tileSet().order) {
            done = false;
            loader.load(address(k));
            while (!done) QCoreApplication::processEvents();
            ++tiles;
        }
    }
    if (failed) state.SkipWithError("a tile failed to load");
    finish(state, tiles);
}

void BM_Load_Folder(benchmark::State& state) { loadAll(state, folderPath); }

void BM_Load_MbTiles(benchmark::State& state) {
    loadAll(state, [](const TileKey& k) { return MbTilesAddress{tileSet().file, kLevel, k.m, k.n}.format(); });
}

BENCHMARK(BM_Bytes_Folder)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Bytes_MbTiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Load_Folder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load_MbTiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace vqmap

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vqmap::tileSet();  // written before any timing
    vqmap::bench::CounterReporter reporter("tiles_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* mbtiles, const char* folder) {
        if (const auto v = reporter.pair(mbtiles, folder))
            std::printf("%s / %s: %.2f (%.0f against %.0f tiles/s)\n", mbtiles, folder, v->first / v->second, v->first,
                        v->second);
    };
    ratio("BM_Bytes_MbTiles", "BM_Bytes_Folder");
    ratio("BM_Load_MbTiles", "BM_Load_Folder");
    benchmark::Shutdown();
    return 0;
}

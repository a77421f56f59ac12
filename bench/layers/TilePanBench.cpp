// A phone-sized view (1080 x 1920) over a local folder of 256-px PNG tiles, panned 2000 frames
// at 60 frames per second, once in a straight line and once along a circle. Per frame: the move
// through the layer root (window update, tiles taken from and given back to the pool, loads
// queued) and one frame of virtual time (throttled load starts, fade steps); image decoding
// runs on the event loop in between and is not counted, nor is rendering.
//
// Printed: layer time per frame (the benchmark's time), tiles created per second of the pan,
// pool hits against fresh tiles, and resident memory after the warm-up and at the end (a pan
// that holds steady must not grow it) with the process's peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "support/TilePng.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {
namespace {

constexpr int kFrames = 2000;
constexpr int kWarmUp = 300;
constexpr double kFrameMs = 1000.0 / 60;
// Taipei 101 in spherical Mercator; at level 16 it lies in cell 54898, 28058.
const Coord kTaipei{13532498.238538906, 2879921.3364134445};
constexpr int kCentreM = 54898, kCentreN = 28058;

double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// The tile folder, written once: every cell either pan can reach, each a small real PNG.
const std::filesystem::path& tileFolder() {
    static const std::filesystem::path folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "vqmap-bench-tiles";
        std::filesystem::remove_all(dir);
        for (int m = kCentreM - 16; m <= kCentreM + 80; ++m) {
            for (int n = kCentreN - 16; n <= kCentreN + 16; ++n) {
                const std::string png =
                    vqmap::bench::solidTilePng(QColor((m * 37) & 0xFF, (n * 59) & 0xFF, ((m ^ n) * 13) & 0xFF));
                const auto column = dir / "osm" / "16" / std::to_string(m);
                std::filesystem::create_directories(column);
                std::ofstream(column / (std::to_string(n) + ".png"), std::ios::binary)
                    .write(png.data(), static_cast<std::streamsize>(png.size()));
            }
        }
        return dir;
    }();
    return folder;
}

// frame -> the move of that frame, in screen pixels.
using Path = std::function<Point(int)>;

void pan(benchmark::State& state, const Path& path) {
    const std::filesystem::path& folder = tileFolder();
    Throttler::reset();
    VirtualScheduler scheduler;
    Scheduler::setCurrent(&scheduler);
    GlobalParams::zoomOffset = 0.2;
    {
        auto space = std::make_shared<Space>(Settings::googleSettings());
        auto root = std::make_shared<LayerManager>(space);
        OptionRecord options{{"url", folder.string()}, {"layers", "osm"}, {"basis", true}};
        auto layer = root->add(std::make_shared<OpenStreetLocalLayer>("OSML", &options));
        root->setScreen(1080, 1920);
        root->setCenter(kTaipei, 16);

        int frame = 0;
        auto step = [&] {
            const Point d = path(frame++);
            const auto start = std::chrono::steady_clock::now();
            root->doMove(d.x, d.y);
            scheduler.advance(kFrameMs);
            const auto end = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            return std::chrono::duration<double>(end - start).count();
        };
        for (int i = 0; i < kWarmUp; ++i) step();
        const double warmMegabytes = residentMegabytes();
        const std::uint64_t hitsBefore = layer->getActive().getPoolHits();
        const std::uint64_t freshBefore = layer->getActive().getFreshTiles();

        for (auto _ : state) state.SetIterationTime(step());

        const auto hits = static_cast<double>(layer->getActive().getPoolHits() - hitsBefore);
        const auto fresh = static_cast<double>(layer->getActive().getFreshTiles() - freshBefore);
        const double panSeconds = static_cast<double>(state.iterations()) * kFrameMs / 1000;
        state.counters["tiles_per_s"] = (hits + fresh) / panSeconds;
        state.counters["pool_hits"] = hits;
        state.counters["fresh_tiles"] = fresh;
        state.counters["rss_warm_MB"] = warmMegabytes;
        state.counters["rss_end_MB"] = residentMegabytes();
        state.counters["rss_growth_MB"] = residentMegabytes() - warmMegabytes;
        state.counters["peak_MB"] = peakMegabytes();
        // Tiles of the last view that have their image: shows the loads really ran.
        double shown = 0;
        for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i) {
            shown += layer->getActive().getTileAt(i)->getBitmapData() ? 1 : 0;
        }
        state.counters["with_image"] = shown;
        state.counters["in_view"] = static_cast<double>(layer->getActive().numTiles());
    }
    Throttler::reset();
    Scheduler::setCurrent(nullptr);
}

// East at 8 px a frame: a new column of tiles about every 32 frames.
void BM_PanStraight(benchmark::State& state) {
    pan(state, [](int) { return Point{-8, 0}; });
}

// Two turns of a circle of 1200 px radius: columns and rows enter and leave on every side.
void BM_PanCircle(benchmark::State& state) {
    pan(state, [](int frame) {
        constexpr double radius = 1200, turn = 2 * std::numbers::pi / 1000;
        const double a = frame * turn, b = (frame + 1) * turn;
        return Point{radius * (std::cos(b) - std::cos(a)), radius * (std::sin(b) - std::sin(a))};
    });
}

BENCHMARK(BM_PanStraight)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanCircle)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vqmap

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "vqmap-bench-tiles");
    return 0;
}

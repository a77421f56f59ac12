// Feature layers at scale, on a phone-sized stage (1080 x 1920) over a grid of opaque 256-pixel
// tiles that pans with the map and stands for the base map:
// - a pan of 3600 frames (six turns of a slow curve) over 100 000 pins (a 20 x 30 icon, one
//   shared symbol) spread at random over the view at level 16, side by side with the same pan with
//   no pins: per frame the move through the layer root and the paint of the whole stage; p50 / p95
//   / max in ms (and 10 000 pins, which leave gaps: 100 000 cover the view, so their picture hides
//   the base map); the pins' picture is composed on the worker pool, so a frame includes the event
//   loop's turn that receives it. The two pans take turns by blocks of 100 frames (A B B A ...),
//   so a change of the machine's load meets both alike; a block starts after one unmeasured paint
//   of its stage as it stands, since the other pan's paints pushed its pixels out of the cache;
// - a tap's hit-test over those pins (the stage's hit test, which asks the layer's index);
// - clustering 1 000 000 points spread over a 40 km square for levels 0 to 16 (one core);
// - a pan over 100 000 clustered pins spread over that square, at level 10, against no layer.
// The ratios the goals name are printed at the end.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/indexes/PointClusters.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

constexpr int kWidth = 1080, kHeight = 1920, kFrames = 600;
// The pans measured side by side: frames per pan, and per turn.
constexpr int kSideFrames = 3600, kBlock = 100;
constexpr double kCityX = 13527000, kCityY = 2883000, kCityHalf = 20000;  // metres, EPSG:900913

using Clock = std::chrono::steady_clock;

// Printed at the end: p95 per scenario.
std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

// A pin: a 20 x 30 drop, transparent around its rounded head and its point.
std::shared_ptr<BitmapData> pinIcon() {
    auto icon = std::make_shared<BitmapData>(20, 30, true, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            const double dx = x - 9.5, dy = y - 9.5;
            const bool head = dx * dx + dy * dy <= 90;
            const bool tail = y >= 10 && std::abs(dx) <= (30 - y) * 0.45;
            if (head || tail) icon->setPixel32(x, y, 0xFFD03030);
        }
    }
    return icon;
}

// The stand-in base map: opaque 256-pixel tiles covering the view and one tile more, moved with
// the pan and wrapped by a tile, as a tile layer's grid moves.
class TileGrid {
public:
    TileGrid() {
        const uint32_t colours[] = {0xFFEEE8DD, 0xFFE4EEDD, 0xFFDDE6EE, 0xFFF0E0E6};
        for (int row = 0; row <= kHeight / 256 + 1; ++row) {
            for (int col = 0; col <= kWidth / 256 + 1; ++col) {
                auto tile =
                    std::make_shared<Bitmap>(std::make_shared<BitmapData>(256, 256, false, colours[(row + col) % 4]));
                tile->setPosition(col * 256.0, row * 256.0);
                node->addChild(tile);
            }
        }
        node->setPosition(-128, -128);
    }
    void move(double dx, double dy) {
        const auto wrap = [](double v) { return std::fmod(std::fmod(v, 256.0) - 256.0, 256.0); };
        node->setPosition(wrap(node->getX() + dx), wrap(node->getY() + dy));
    }
    std::shared_ptr<DisplayNode> node = std::make_shared<DisplayNode>();
};

// The stage, the stand-in base map and a layer root viewing the city centre at `level`.
struct Scene {
    explicit Scene(double level) {
        stage->addChild(tiles.node);
        stage->addChild(root);
        root->setPosition(kWidth / 2.0, kHeight / 2.0);
        root->setScreen(kWidth, kHeight);
        root->setCenter(Coord{kCityX, kCityY}, level);
    }
    std::shared_ptr<FeatureLayer> addPins(int count, const Extent& spread, double clusterRadius) {
        OptionRecord options{{"batchPoints", true}, {"clusterRadius", clusterRadius}};
        layer = root->add(std::make_shared<FeatureLayer>("pins", &options));
        auto style = std::make_shared<Style>(std::make_shared<Symbol>(pinIcon()));
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(spread.minX, spread.maxX), y(spread.minY, spread.maxY);
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            auto feature = std::make_shared<Feature>(std::make_shared<GeoPoint>(Coord{x(random), y(random)}));
            feature->setStyle(style);
            layer->addFeature(feature);
        }
        addSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        return layer;
    }
    // A pan along a slow curve, about 8 pixels a frame, going on from where the last one stopped:
    // per frame the paint's time and the whole frame's (the move, the paint, the event loop's turn), ms.
    struct Times {
        std::vector<double> paint;
        std::vector<double> frame;
    };
    Times pan(int frames) {
        Times times;
        times.paint.reserve(static_cast<std::size_t>(frames));
        times.frame.reserve(static_cast<std::size_t>(frames));
        const auto ms = [](Clock::time_point from) {
            return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        };
        for (int i = 0; i < frames; ++i) {
            const double a = step++ * 0.01;
            const auto start = Clock::now();
            tiles.move(8 * std::cos(a), 8 * std::sin(a));
            root->doMove(8 * std::cos(a), 8 * std::sin(a));
            const auto paint = Clock::now();
            stage->render(*target);
            times.paint.push_back(ms(paint));
            // Between frames, as the app's event loop does: composed pictures arrive from the pool.
            QCoreApplication::processEvents();
            times.frame.push_back(ms(start));
        }
        return times;
    }
    Extent view() const { return space->getViewport(); }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>(kWidth, kHeight);
    TileGrid tiles;
    std::shared_ptr<Space> space = std::make_shared<Space>(Settings::googleSettings());
    std::shared_ptr<LayerManager> root = std::make_shared<LayerManager>(space);
    std::shared_ptr<FeatureLayer> layer;
    std::shared_ptr<BitmapData> target = std::make_shared<BitmapData>(kWidth, kHeight, false, 0xFF000000);
    double addSeconds = 0;
    int step = 0;  // frames panned so far
};

// Pans a and b by turns (A B B A A B ...) for kSideFrames frames each; their times in ms.
std::pair<Scene::Times, Scene::Times> panSideBySide(Scene& a, Scene& b) {
    Scene::Times timesA, timesB;
    for (int block = 0; block * kBlock < kSideFrames; ++block) {
        for (const bool first : {true, false}) {
            const bool isA = first == (block % 2 == 0);
            Scene& scene = isA ? a : b;
            scene.stage->render(*scene.target);  // unmeasured: its pixels back in the cache
            const Scene::Times times = scene.pan(kBlock);
            Scene::Times& into = isA ? timesA : timesB;
            into.paint.insert(into.paint.end(), times.paint.begin(), times.paint.end());
            into.frame.insert(into.frame.end(), times.frame.begin(), times.frame.end());
        }
    }
    return {timesA, timesB};
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void report(benchmark::State& state, const std::string& prefix, const std::string& name,
            const std::vector<double>& times) {
    state.counters[prefix + "p50_ms"] = percentile(times, 0.5);
    state.counters[prefix + "p95_ms"] = percentile(times, 0.95);
    state.counters[prefix + "max_ms"] = *std::max_element(times.begin(), times.end());
    results()[name] = percentile(times, 0.95);
}

// The pan over `count` pins beside the same pan over none; counters of both, the pins' with a "pins_" prefix.
void panOverPins(benchmark::State& state, int count, const std::string& name) {
    Scene none(16), pins(16);
    pins.addPins(count, pins.view(), 0);
    none.pan(30);  // warm-up
    pins.pan(30);
    state.counters["add_ms"] = pins.addSeconds * 1000;
    for (auto _ : state) {
        const auto [without, with] = panSideBySide(none, pins);
        report(state, "", name + ", no pins", without.paint);
        report(state, "pins_", name, with.paint);
        state.counters["p95_ratio"] = percentile(with.paint, 0.95) / percentile(without.paint, 0.95);
        // The whole frame: the pins' refills (the search of the index, on this thread) count here.
        state.counters["frame_p95_ratio"] = percentile(with.frame, 0.95) / percentile(without.frame, 0.95);
        state.counters["pins_frame_max_ms"] = *std::max_element(with.frame.begin(), with.frame.end());
    }
}

void BM_PanOver100000Pins(benchmark::State& state) { panOverPins(state, 100000, "pan, 100 000 pins"); }

// Sparser pins leave gaps: their picture is blended over the base map instead of hiding it.
void BM_PanOver10000Pins(benchmark::State& state) { panOverPins(state, 10000, "pan, 10 000 pins"); }

void BM_TapHitTest(benchmark::State& state) {
    Scene scene(16);
    scene.addPins(100000, scene.view(), 0);
    scene.pan(1);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight);
    std::vector<std::pair<double, double>> taps(4096);
    for (auto& t : taps) t = {x(random), y(random)};
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& t = taps[i++ & 4095];
        hits += scene.stage->hitTest(t.first, t.second) != scene.stage.get();
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Cluster1000000Points(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> x(kCityX - kCityHalf, kCityX + kCityHalf),
        y(kCityY - kCityHalf, kCityY + kCityHalf);
    std::vector<PointClusters::Point> points(1000000);
    for (auto& p : points) p = {x(random), y(random)};
    const Space space(Settings::googleSettings());
    std::vector<double> resolutions = space.getResolutionForLevels();
    resolutions.resize(17);  // levels 0 to 16
    for (auto _ : state) {
        PointClusters clusters;
        clusters.build(points, resolutions, 40);
        benchmark::DoNotOptimize(clusters.level(0).size());
        state.counters["clusters_l10"] = static_cast<double>(clusters.level(10).size());
        state.counters["clusters_l16"] = static_cast<double>(clusters.level(16).size());
    }
}

void BM_PanNoLayerAtLevel10(benchmark::State& state) {
    Scene scene(10);
    scene.pan(30);
    for (auto _ : state) report(state, "", "pan at level 10, no layer", scene.pan(kFrames).frame);
}

void BM_PanOverClusteredPinsAtLevel10(benchmark::State& state) {
    Scene scene(10);
    scene.addPins(100000, Extent{kCityX - kCityHalf, kCityY - kCityHalf, kCityX + kCityHalf, kCityY + kCityHalf}, 40);
    scene.layer->redraw();  // clusters built and drawn
    scene.pan(30);
    for (auto _ : state) report(state, "", "pan at level 10, clustered pins", scene.pan(kFrames).frame);
}

BENCHMARK(BM_PanOver100000Pins)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanOver10000Pins)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapHitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cluster1000000Points)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanNoLayerAtLevel10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanOverClusteredPinsAtLevel10)->Iterations(1)->Unit(benchmark::kMillisecond);

// goal 0: a figure to watch, with no goal.
void printRatio(const char* label, const std::string& over, const std::string& base, double goal) {
    const auto& r = results();
    if (!r.count(over) || !r.count(base)) return;
    std::printf("%s: p95 %.3f ms against %.3f ms = %.2fx", label, r.at(over), r.at(base), r.at(over) / r.at(base));
    if (goal > 0) std::printf(" (goal at most %.1fx)", goal);
    std::printf("\n");
}

}  // namespace
}  // namespace vqmap

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vqmap::printRatio("pan over 100 000 pins", "pan, 100 000 pins", "pan, 100 000 pins, no pins", 1.5);
    vqmap::printRatio("pan over 10 000 pins, which leave gaps", "pan, 10 000 pins", "pan, 10 000 pins, no pins", 0);
    vqmap::printRatio("pan over clustered pins at level 10", "pan at level 10, clustered pins",
                      "pan at level 10, no layer", 1.2);
    return 0;
}

// Keeping clusters up to date: one point added to and one removed from 100 000 and 1 000 000
// points clustered for levels 0 to 16 (radius 40 pixels, spread over a 40 km square), each timed
// alone while the other keeps the count steady; and one pin added to a clustered layer of as
// many pins, with the fill that shows it (what a frame pays after the add).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/indexes/PointClusters.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

constexpr double kX = 13527000, kY = 2883000, kHalf = 20000;  // metres, EPSG:900913

using Clock = std::chrono::steady_clock;

// Uniform over the square, the same for every run.
class Spread {
public:
    PointClusters::Point next() { return {x_(random_), y_(random_)}; }

private:
    std::mt19937 random_{2};
    std::uniform_real_distribution<double> x_{kX - kHalf, kX + kHalf}, y_{kY - kHalf, kY + kHalf};
};

// Levels 0 to 16 of the Web Mercator ladder, with `count` points built in (leaves 0 .. count - 1).
PointClusters clustered(std::size_t count, Spread& spread) {
    std::vector<double> resolutions = Space(Settings::googleSettings()).getResolutionForLevels();
    resolutions.resize(17);
    std::vector<PointClusters::Point> points(count);
    for (auto& p : points) p = spread.next();
    PointClusters clusters;
    clusters.build(points, resolutions, 40);
    return clusters;
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void BM_ClusterAddOne(benchmark::State& state) {
    Spread spread;
    PointClusters clusters = clustered(static_cast<std::size_t>(state.range(0)), spread);
    for (auto _ : state) {
        const PointClusters::Point p = spread.next();
        const auto start = Clock::now();
        const std::uint32_t leaf = clusters.add(p);
        state.SetIterationTime(seconds(start));
        clusters.remove(leaf);
    }
}

void BM_ClusterRemoveOne(benchmark::State& state) {
    Spread spread;
    const auto count = static_cast<std::uint32_t>(state.range(0));
    PointClusters clusters = clustered(count, spread);
    std::vector<std::uint32_t> leaves(count);
    for (std::uint32_t i = 0; i < count; ++i) leaves[i] = i;
    std::mt19937 random(3);
    std::uniform_int_distribution<std::uint32_t> pick(0, count - 1);
    for (auto _ : state) {
        std::uint32_t& leaf = leaves[pick(random)];
        const auto start = Clock::now();
        clusters.remove(leaf);
        state.SetIterationTime(seconds(start));
        leaf = clusters.add(spread.next());
    }
}

void BM_ClusteredLayerAddPinAndFill(benchmark::State& state) {
    auto space = std::make_shared<Space>(Settings::googleSettings());
    auto root = std::make_shared<LayerManager>(space);
    root->setScreen(1080, 1920);
    root->setCenter(Coord{kX, kY}, 10);
    OptionRecord options{{"clusterRadius", 40.0}};
    auto layer = root->add(std::make_shared<FeatureLayer>("pins", &options));
    auto icon = std::make_shared<BitmapData>(20, 30, true, 0xFFD03030);
    layer->setDefaultStyle(std::make_shared<Style>(std::make_shared<Symbol>(icon, true)));
    Spread spread;
    auto pin = [&] {
        const PointClusters::Point p = spread.next();
        return layer->addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>(Coord{p.x, p.y})));
    };
    for (std::int64_t i = 0; i < state.range(0); ++i) pin();
    layer->redraw();  // the first fill builds the clusters
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto added = pin();
        layer->redraw();
        state.SetIterationTime(seconds(start));
        layer->removeFeature(added);
        layer->redraw();
    }
    state.counters["builds"] = static_cast<double>(layer->getPoints()->clusterBuilds());
}

BENCHMARK(BM_ClusterAddOne)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClusterRemoveOne)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClusteredLayerAddPinAndFill)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vqmap

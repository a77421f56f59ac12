// The per-feature cost of the shipped streets style: every layer's filter over road features of
// the class mix of the Chicago and San Francisco fixture tiles (mostly streets, then tertiary,
// secondary, service, pedestrian, primary), and the line colour and width of the layers that keep
// them, at zoom 15. One iteration is one feature; the counter says features kept per feature.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vqmap/vectorstyle/StyleReader.hpp"

namespace {

using namespace vqmap;

class RoadFeature : public StyleFeature {
public:
    explicit RoadFeature(const char* roadClass) : class_(roadClass) {}
    StyleValue property(std::string_view key) const override {
        if (key == "class") return StyleValue::string(class_);
        if (key == "name") return StyleValue::string("Market Street");
        return {};
    }
    GeometryType geometryType() const override { return GeometryType::LineString; }
    std::optional<std::uint64_t> id() const override { return std::nullopt; }

private:
    const char* class_;
};

StyleDocument streets() {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../assets/styles/streets.json";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    StyleReadResult result = StyleReader::read(text.str());
    if (!result.document) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), result.error.c_str());
        std::exit(1);
    }
    return *result.document;
}

void StreetsStylePerRoadFeature(benchmark::State& state) {
    const StyleDocument style = streets();
    // Class counts of the road layer in the Chicago and San Francisco fixture tiles (ogrinfo), scaled down.
    const std::vector<std::pair<const char*, int>> mix = {
        {"street", 36}, {"tertiary", 6},   {"secondary", 5}, {"service", 5}, {"pedestrian", 4},
        {"primary", 3}, {"major_rail", 2}, {"link", 1},      {"path", 1},    {"motorway", 1}};
    std::vector<RoadFeature> features;
    for (const auto& [roadClass, count] : mix)
        features.insert(features.end(), static_cast<std::size_t>(count), RoadFeature(roadClass));
    std::size_t next = 0;
    double kept = 0;
    for (auto _ : state) {
        const EvaluationContext context{15, &features[next]};
        next = (next + 1) % features.size();
        for (const StyleLayer& layer : style.layers) {
            if (layer.sourceLayer != "road" || !layer.filter.matches(context)) continue;
            ++kept;
            benchmark::DoNotOptimize(layer.color(StylePropertyId::LineColor, context));
            benchmark::DoNotOptimize(layer.number(StylePropertyId::LineWidth, context));
        }
    }
    state.counters["kept"] = benchmark::Counter(kept / static_cast<double>(state.iterations()));
}
BENCHMARK(StreetsStylePerRoadFeature);

}  // namespace

BENCHMARK_MAIN();

// bench_geojson: opening a GeoJSON file of about 100 MB of polygons (written at start, in a
// temporary folder, one in ten with a hole) the way a drawing layer does it, read, converted to
// Web Mercator and indexed (GeoJsonProvider::createFromFile, then open), against GDAL/OGR's
// GeoJSON driver opening the same file and fetching every feature with its geometry's envelope,
// in the same process. The engine row carries "vs OGR" = OGR's time over the engine's (goal >= 2).
// The peak memory of one engine open (the process's peak resident size over the one before it,
// taken before OGR runs) is printed first.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "support/OgrFeatures.hpp"
#include "vqmap/datas/GeoJsonProvider.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t TARGET_BYTES = 100u << 20;

// A closed random walk of n nodes around Taipei, as GeoJSON positions with seven decimals.
void appendRing(std::string& out, std::mt19937& random, int n) {
    std::uniform_real_distribution<double> start(121.3, 121.7), step(-0.002, 0.002);
    const double x0 = start(random), y0 = start(random) - 96.6;
    double x = x0, y = y0;
    char text[64];
    out += '[';
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) x = x0, y = y0;
        std::snprintf(text, sizeof text, "%s[%.7f,%.7f]", i > 0 ? "," : "", x, y);
        out += text;
        x += step(random);
        y += step(random);
    }
    out += ']';
}

// Written feature by feature, so the file never sits in memory whole.
void writeFile(const fs::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    std::mt19937 random(30);
    std::string feature;
    std::uintmax_t written = 0;
    for (int i = 0; written < TARGET_BYTES; ++i) {
        feature = i > 0 ? ",\n" : "";
        feature += "{\"type\":\"Feature\",\"id\":" + std::to_string(i) + ",\"properties\":{\"name\":\"臺北 " +
                   std::to_string(i) + "\",\"kind\":" + std::to_string(i % 20) +
                   ",\"area\":" + std::to_string(i % 977) + ".5},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
        appendRing(feature, random, 24);
        if (i % 10 == 0) {
            feature += ',';
            appendRing(feature, random, 8);
        }
        feature += "]}}";
        file << feature;
        written += feature.size();
    }
    file << "\n]}\n";
}

class File {
public:
    static File& get() {
        static File file;
        return file;
    }
    fs::path path;

private:
    File() {
        folder_ = fs::temp_directory_path() / ("vqmap-geojson-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path = folder_ / "polygons.geojson";
        writeFile(path);
    }
    ~File() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

double& ogrSeconds() {
    static double seconds = 0;
    return seconds;
}

// Read, converted and indexed as a drawing layer opens it; the feature count.
std::size_t openWithEngine(const fs::path& path) {
    std::size_t features = 0;
    for (const auto& provider : vqmap::GeoJsonProvider::createFromFile(path)) {
        provider->open("EPSG:900913");
        features += static_cast<std::size_t>(provider->getFeatureCount());
    }
    return features;
}

void finish(benchmark::State& state, std::size_t features) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(File::get().path)));
    state.counters["features"] = static_cast<double>(features);
}

#ifdef VQMAP_HAVE_GDAL
void BM_OgrGeoJson(benchmark::State& state) {
    GDALAllRegister();
    std::size_t features = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) features = vqmap::bench::readWithOgr(File::get().path, "GeoJSON");
    ogrSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
    finish(state, features);
}
BENCHMARK(BM_OgrGeoJson)->Unit(benchmark::kMillisecond)->Iterations(2);
#endif

void BM_GeoJsonOpen(benchmark::State& state) {
    std::size_t features = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) features = openWithEngine(File::get().path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    finish(state, features);
    if (ogrSeconds() > 0) state.counters["vs OGR"] = ogrSeconds() / seconds;
}
BENCHMARK(BM_GeoJsonOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void printMemoryLine() {
    const fs::path& path = File::get().path;
    const long before = peakKilobytes();
    const std::size_t features = openWithEngine(path);
    const double peak = static_cast<double>(peakKilobytes() - before) * 1024.0;
    const auto bytes = static_cast<double>(fs::file_size(path));
    std::printf("Opening %.1f MB of GeoJSON (%zu polygons): peak memory %.1f MB, %.2f times the file\n", bytes / 1e6,
                features, peak / 1e6, peak / bytes);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    printMemoryLine();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

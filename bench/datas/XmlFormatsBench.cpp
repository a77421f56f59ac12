// Parsing a 50 MB KML and a 50 MB GML document (written at start, in a temporary folder) with
// the engine's readers, against GDAL/OGR's KML and GML drivers on the same files when GDAL is
// installed. Both sides do the whole job: read the file, parse it, and deliver every geometry
// with its attributes (the engine into geometry buffers and attribute tables, OGR as features).
// OGR's GML driver is given its schema file (.gfs) before timing, so it does not pre-scan.
// Each row reads with both in every round, in alternating order, and carries "vs OGR" = OGR's
// time over the engine's (goal >= 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "support/OgrFeatures.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t TARGET_BYTES = 50u << 20;

// A random walk of n nodes around Taipei, as "x<sep>y" pairs with six decimals.
void appendNodes(std::string& out, std::mt19937& random, int n, bool closed, const char* pair, const char* apart) {
    std::uniform_real_distribution<double> start(121.3, 121.7), step(-0.002, 0.002);
    const double x0 = start(random), y0 = start(random) - 96.5;
    double x = x0, y = y0;
    char text[64];
    for (int i = 0; i < n; ++i) {
        if (closed && i == n - 1) x = x0, y = y0;
        std::snprintf(text, sizeof text, pair, x, y);
        if (i > 0) out += apart;
        out += text;
        x += step(random);
        y += step(random);
    }
}

// Polygons (one in ten with a hole), lines and points, with CJK names, shared styles in KML.
std::string makeKml() {
    std::mt19937 random(15);
    std::string out =
        "<?xml version='1.0' encoding='UTF-8'?>\n<kml xmlns='http://www.opengis.net/kml/2.2'><Document>\n"
        "<Style id='area'><LineStyle><color>ffc76e20</color><width>2</width></LineStyle>"
        "<PolyStyle><color>7f206ec7</color></PolyStyle></Style>\n"
        "<Style id='road'><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";
    for (int i = 0; out.size() < TARGET_BYTES; ++i) {
        out += "<Placemark><name>臺北 " + std::to_string(i) + "</name><description>第 " + std::to_string(i % 97) +
               " 區</description>";
        const int kind = i % 20;
        if (kind < 12) {
            out += "<styleUrl>#area</styleUrl><Polygon><outerBoundaryIs><LinearRing><coordinates>";
            appendNodes(out, random, 24, true, "%.6f,%.6f,0", " ");
            out += "</coordinates></LinearRing></outerBoundaryIs>";
            if (kind == 0) {
                out += "<innerBoundaryIs><LinearRing><coordinates>";
                appendNodes(out, random, 8, true, "%.6f,%.6f,0", " ");
                out += "</coordinates></LinearRing></innerBoundaryIs>";
            }
            out += "</Polygon>";
        } else if (kind < 17) {
            out += "<styleUrl>#road</styleUrl><LineString><coordinates>";
            appendNodes(out, random, 16, false, "%.6f,%.6f,0", " ");
            out += "</coordinates></LineString>";
        } else {
            out += "<Point><coordinates>";
            appendNodes(out, random, 1, false, "%.6f,%.6f,0", " ");
            out += "</coordinates></Point>";
        }
        out += "</Placemark>\n";
    }
    return out + "</Document></kml>\n";
}

// A GML 3.1.1 feature collection as GDAL and WFS servers write it: posList coordinates.
std::string makeGml() {
    std::mt19937 random(16);
    std::string out =
        "<?xml version='1.0' encoding='utf-8'?>\n<ogr:FeatureCollection xmlns:ogr='http://ogr.maptools.org/' "
        "xmlns:gml='http://www.opengis.net/gml'>\n";
    for (int i = 0; out.size() < TARGET_BYTES; ++i) {
        out += "<ogr:featureMember><ogr:bench gml:id='bench." + std::to_string(i) + "'><ogr:geometryProperty>";
        const int kind = i % 20;
        if (kind < 12) {
            out += "<gml:Polygon srsName='EPSG:4326'><gml:exterior><gml:LinearRing><gml:posList>";
            appendNodes(out, random, 24, true, "%.6f %.6f", " ");
            out += "</gml:posList></gml:LinearRing></gml:exterior>";
            if (kind == 0) {
                out += "<gml:interior><gml:LinearRing><gml:posList>";
                appendNodes(out, random, 8, true, "%.6f %.6f", " ");
                out += "</gml:posList></gml:LinearRing></gml:interior>";
            }
            out += "</gml:Polygon>";
        } else if (kind < 17) {
            out += "<gml:LineString srsName='EPSG:4326'><gml:posList>";
            appendNodes(out, random, 16, false, "%.6f %.6f", " ");
            out += "</gml:posList></gml:LineString>";
        } else {
            out += "<gml:Point srsName='EPSG:4326'><gml:pos>";
            appendNodes(out, random, 1, false, "%.6f %.6f", " ");
            out += "</gml:pos></gml:Point>";
        }
        out += "</ogr:geometryProperty><ogr:name>臺北 " + std::to_string(i) + "</ogr:name><ogr:kind>" +
               std::to_string(kind) + "</ogr:kind><ogr:population>" + std::to_string(i * 37 % 100000) +
               "</ogr:population></ogr:bench></ogr:featureMember>\n";
    }
    return out + "</ogr:FeatureCollection>\n";
}

// The two documents, written once on first use and removed at exit.
class Files {
public:
    static Files& get() {
        static Files files;
        return files;
    }
    fs::path kml, gml;

private:
    Files() {
        folder_ = fs::temp_directory_path() / ("vqmap-xml-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        kml = folder_ / "bench.kml";
        gml = folder_ / "bench.gml";
        std::ofstream(kml, std::ios::binary) << makeKml();
        std::ofstream(gml, std::ios::binary) << makeGml();
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

void finish(benchmark::State& state, const fs::path& path, std::size_t features) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
    state.counters["features"] = static_cast<double>(features);
}

#ifdef VQMAP_HAVE_GDAL
#endif

// A reader of the engine: the features it read.
using EngineRead = std::size_t (*)(const fs::path& path);

std::size_t readKml(const fs::path& path) {
    const vqmap::KmlResult result = vqmap::KmlReader::readFile(path);
    return result.dataPoint.size() + result.dataLine.size() + result.dataFace.size();
}

std::size_t readGml(const fs::path& path) {
    const vqmap::GmlResult result = vqmap::GmlReader::readFile(path);
    return result.dataPoint.size() + result.dataLine.size() + result.dataFace.size();
}

// Each round reads the file with both, the engine first in even rounds and OGR first in odd
// ones, so neither always finds the file in the cache the other warmed. The benchmark's time is
// the engine's; "OGR ms" and "vs OGR" (OGR's time over the engine's) are counters.
void runSideBySide(benchmark::State& state, const fs::path& path, const char* driver, EngineRead read) {
    std::size_t features = 0;
    double engineSeconds = 0, ogrSeconds = 0;
    const auto timed = [](double& total, auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        return seconds;
    };
#ifdef VQMAP_HAVE_GDAL
    GDALAllRegister();
    vqmap::bench::readWithOgr(path, driver);  // leaves the GML driver's .gfs beside the file
#endif
    std::int64_t round = 0;
    for (auto _ : state) {
        double engine = 0;
        const auto engineRead = [&] { engine = timed(engineSeconds, [&] { features = read(path); }); };
#ifdef VQMAP_HAVE_GDAL
        const auto ogrRead = [&] {
            timed(ogrSeconds, [&] { benchmark::DoNotOptimize(vqmap::bench::readWithOgr(path, driver)); });
        };
        if (round % 2 == 0) {
            engineRead();
            ogrRead();
        } else {
            ogrRead();
            engineRead();
        }
#else
        (void)driver;
        engineRead();
#endif
        state.SetIterationTime(engine);
        ++round;
    }
    finish(state, path, features);
    const auto rounds = static_cast<double>(state.iterations());
    if (ogrSeconds > 0) {
        state.counters["OGR ms"] = ogrSeconds / rounds * 1e3;
        state.counters["vs OGR"] = ogrSeconds / engineSeconds;
    }
}

void BM_KmlReader(benchmark::State& state) { runSideBySide(state, Files::get().kml, "KML", readKml); }
BENCHMARK(BM_KmlReader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BM_GmlReader(benchmark::State& state) { runSideBySide(state, Files::get().gml, "GML", readGml); }
BENCHMARK(BM_GmlReader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

}  // namespace

// bench/datas/ holds more than one benchmark file in one program: this main gives way to
// another file's own, so each file stays self-contained.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
#ifndef VQMAP_HAVE_GDAL
    std::printf("(GDAL not installed: no OGR comparison)\n");
#endif
    benchmark::Shutdown();
    return 0;
}

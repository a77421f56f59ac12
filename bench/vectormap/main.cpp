// bench_vectormap: vector tiles drawn with a style. Prints the side-by-side summary first (the
// renderer against raw QPainter, memory per tile, panning over vector against raster tiles), then runs the Google
// Benchmark cases (none when the fixture package is missing). Runs inside a QApplication (the pan shows a StageWidget,
// offscreen by default).
#include <benchmark/benchmark.h>

#include <QApplication>

namespace vqmap_bench {
bool printDrawTable();
void printPanTable(int frames);
}  // namespace vqmap_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!vqmap_bench::printDrawTable()) return 0;
    vqmap_bench::printPanTable(600);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

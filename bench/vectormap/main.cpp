// bench_vectormap: vector tiles drawn with a style. Prints the side-by-side summary first (the
// renderer against raw QPainter, memory per tile), then runs the Google Benchmark cases (none
// when the fixture package is missing). Needs a QGuiApplication for QPainter's fonts and raster.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace vqmap_bench {
bool printDrawTable();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!vqmap_bench::printDrawTable()) return 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

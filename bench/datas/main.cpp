// bench_datas: opening Shapefiles (against GDAL/OGR where it is installed), the memory an open
// Shapefile takes, and drawing-layer redraws (against raw QPainter). Prints the side-by-side
// summary first, then runs the Google Benchmark cases. Arguments are read first, so --help is
// immediate.
#include <benchmark/benchmark.h>

#include "BenchData.hpp"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    vqmap_bench::printMemoryLine();
    vqmap_bench::printOpenTable();
    vqmap_bench::printRedrawTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

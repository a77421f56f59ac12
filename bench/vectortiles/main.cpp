// bench_vectortiles: decoding the fixture package's real-world vector tiles, against GDAL's MVT
// reader where it is installed. Prints the side-by-side summary first, then runs the Google
// Benchmark cases (none when the fixture package is missing). Arguments are read first, so
// --help is immediate.
#include <benchmark/benchmark.h>

namespace vqmap_bench {
bool printDecodeTable();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!vqmap_bench::printDecodeTable()) return 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

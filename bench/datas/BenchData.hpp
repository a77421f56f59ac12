#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vqmap_bench {

// The data the benchmarks of this program generate, in a temporary folder removed at exit.
class BenchData {
public:
    BenchData() = delete;

    static const std::filesystem::path& folder();
    // A polygon Shapefile in EPSG:4326 around Taipei: `polygons` records of `nodes` nodes each
    // (one record in ten with a square hole of 5 nodes more), made once per name; the base path.
    static std::string polygons(const std::string& name, std::size_t polygons, std::size_t nodes);
    // Nodes of such a file.
    static std::size_t nodeCount(std::size_t polygons, std::size_t nodes) {
        return polygons * nodes + polygons / 10 * 5;
    }
};

// The three parts of the program's printed summary, each side by side with its peer.
void printOpenTable();
void printMemoryLine();
void printRedrawTable();

}  // namespace vqmap_bench

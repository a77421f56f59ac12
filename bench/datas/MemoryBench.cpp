// Peak memory of opening a Shapefile of about 1 000 000 vertices (50 000 polygons of 20 nodes,
// one in ten with a hole), per vertex: the heap at its highest during ShpProvider::open over the
// heap before, and what the open provider keeps (buffer, index, attribute table), as counted by
// support/HeapPeak.hpp.
// Then the peak of scanning the same file record by record (SHP::scan, vqmap-info's pass).
#include <cstdio>
#include <string>

#include "BenchData.hpp"
#include "support/HeapPeak.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/datas/parsers/SHP.hpp"

namespace vqmap_bench {

void printMemoryLine() {
    constexpr std::size_t kPolygons = 50000, kNodes = 20;
    const std::string path = BenchData::polygons("polygons1m", kPolygons, kNodes) + ".shp";
    const auto vertices = static_cast<double>(BenchData::nodeCount(kPolygons, kNodes));
    const std::size_t before = vqmap::bench::heap::mark();
    {
        vqmap::ShpProvider provider(path, "EPSG:4326");
        provider.open("EPSG:900913");
        const std::size_t kept = vqmap::bench::heap::live.load() - before;
        const std::size_t highest = vqmap::bench::heap::peak.load() - before;
        std::printf(
            "Memory of opening %.0f vertices (%zu polygons): peak %.1f bytes/vertex, kept while open %.1f "
            "bytes/vertex (the coordinates alone: 16)\n",
            vertices, kPolygons, static_cast<double>(highest) / vertices, static_cast<double>(kept) / vertices);
    }
    vqmap::bench::heap::mark();  // the scan's peak, from what is held now
    {
        // vqmap-info's pass: one record at a time, whatever the file's size.
        vqmap::SHP shp(path);
        std::size_t records = 0;
        shp.scan([&records](std::size_t, const vqmap::VQB&) { ++records; });
        std::printf("Memory of scanning the same %zu records one by one: peak %.1f KiB in all\n", records,
                    static_cast<double>(vqmap::bench::heap::peak.load() - before) / 1024.0);
    }
    std::fflush(stdout);
}

}  // namespace vqmap_bench

/*
 * Writes generated polygon Shapefiles into a temporary folder named after the process id and
 * returns their base paths, without an extension. The first request for a name draws the shapes
 * from a fixed seed and writes them; later ones return at once. The folder appears on first use
 * and goes when static objects are destroyed.
 */
#include "BenchData.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "ShapefileWriter.hpp"

namespace vqmap_bench {

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        path = std::filesystem::temp_directory_path() / ("vqmap-bench-datas-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        // The overload with an error code, since an exception leaving a destructor would end the
        // program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& BenchData::folder() {
    static const Folder folder;
    return folder.path;
}

std::string BenchData::polygons(const std::string& name, std::size_t count, std::size_t nodes) {
    // The name alone is the key: a second call with other counts still gets the first file.
    static std::set<std::string> made;
    const std::string base = (folder() / name).string();
    if (!made.insert(name).second) return base;
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> lon(121.3, 121.8), lat(24.9, 25.2), radius(0.0005, 0.003);
    std::vector<std::vector<ShapefileWriter::Ring>> records(count);
    for (std::size_t r = 0; r < count; ++r) {
        const double cx = lon(random), cy = lat(random), size = radius(random);
        ShapefileWriter::Ring outer;
        // Clockwise: the angle runs backwards.
        for (std::size_t i = 0; i + 1 < nodes; ++i) {
            // With 9 nodes, i runs from 0 to 7 in steps of 45 degrees; the first corner, repeated
            // below, is the ninth node.
            const double a = -2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(nodes - 1);
            outer.emplace_back(cx + size * std::cos(a), cy + size * std::sin(a));
        }
        outer.push_back(outer.front());
        records[r].push_back(std::move(outer));
        if (r % 10 == 0) {
            const double h = size / 4;
            // Counter-clockwise, against the outer ring's direction: that is how a Shapefile marks
            // a hole.
            records[r].push_back(
                {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}, {cx - h, cy - h}});
        }
    }
    ShapefileWriter::write(base, 5, records);
    return base;
}

}  // namespace vqmap_bench

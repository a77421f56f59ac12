#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vqmap_bench {

// Writes the benchmarks' generated Shapefiles: base + .shp, .shx and .dbf (one numeric field
// "id", the record's index). Rings are closed by the caller.
class ShapefileWriter {
public:
    using Ring = std::vector<std::pair<double, double>>;

    // type: 3 (polyline) or 5 (polygon); each record is a list of parts.
    static void write(const std::string& base, std::int32_t type, const std::vector<std::vector<Ring>>& records);
};

}  // namespace vqmap_bench

#include "vqmap/layers/common/MbTilesCoverage.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kMaxLatitude = 85.0511287798066;  // the Web Mercator square's north edge, degrees

std::optional<std::int32_t> readLevel(const std::map<std::string, std::string>& metadata, const char* name) {
    const auto it = metadata.find(name);
    if (it == metadata.end()) return std::nullopt;
    const auto value = parseLeadingNumber(it->second);
    if (!value || *value != std::floor(*value) || *value < 0 || *value > MbTilesAddress::kMaxLevel) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// West < east and south < north inside the Web Mercator square (latitudes clamped to it); a box
// across the antimeridian or with a missing edge bounds nothing.
std::optional<Extent> readBounds(const std::map<std::string, std::string>& metadata) {
    const auto it = metadata.find("bounds");
    if (it == metadata.end()) return std::nullopt;
    Extent box = Extent::fromString(it->second);
    box.minY = std::max(box.minY, -kMaxLatitude);
    box.maxY = std::min(box.maxY, kMaxLatitude);
    if (!(box.minX >= -180 && box.minX < box.maxX && box.maxX <= 180 && box.minY < box.maxY)) return std::nullopt;
    return box;
}

// The Web Mercator row of a latitude at a level, as a real: 0 at the north edge, 2^z at the south.
double rowOf(double latitude, double side) {
    const double phi = latitude * std::numbers::pi / 180;
    return (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * side;
}

}  // namespace

MbTilesCoverage MbTilesCoverage::fromMetadata(const std::map<std::string, std::string>& metadata) {
    MbTilesCoverage coverage;
    coverage.minZoom = readLevel(metadata, "minzoom").value_or(0);
    coverage.maxZoom = readLevel(metadata, "maxzoom").value_or(MbTilesAddress::kMaxLevel);
    if (coverage.minZoom > coverage.maxZoom) {
        coverage.notes.push_back("minzoom " + std::to_string(coverage.minZoom) + " is above maxzoom " +
                                 std::to_string(coverage.maxZoom) + ": every level is asked for");
        coverage.minZoom = 0;
        coverage.maxZoom = MbTilesAddress::kMaxLevel;
    }
    coverage.bounds = readBounds(metadata);
    if (const auto given = metadata.find("bounds"); !coverage.bounds && given != metadata.end())
        coverage.notes.push_back("bounds " + quoteForMessage(given->second) +
                                 " are not west,south,east,north in degrees: the whole tiling is asked for");
    return coverage;
}

bool MbTilesCoverage::inBounds(std::int32_t level, std::int32_t m, std::int32_t n) const {
    if (level < 0 || level > MbTilesAddress::kMaxLevel) return false;
    const auto side = static_cast<double>(std::int64_t{1} << level);
    if (m < 0 || n < 0 || m >= side || n >= side) return false;
    if (!bounds) return true;
    // An edge on a tile line, to a millionth of a tile (the formulas round), takes in nothing
    // beyond it.
    constexpr double kOnLine = 1e-6;
    const double firstColumn = std::floor((bounds->minX + 180) / 360 * side + kOnLine);
    const double lastColumn = std::ceil((bounds->maxX + 180) / 360 * side - kOnLine) - 1;
    const double firstRow = std::floor(rowOf(bounds->maxY, side) + kOnLine);
    const double lastRow = std::ceil(rowOf(bounds->minY, side) - kOnLine) - 1;
    return m >= firstColumn && m <= lastColumn && n >= firstRow && n <= lastRow;
}

}  // namespace vqmap

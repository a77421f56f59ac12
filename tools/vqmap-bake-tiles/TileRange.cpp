#include "TileRange.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/core/Extent.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {

namespace {

// Tiles on one axis covering [low, high) in tile units, grown by margin and kept in 0..last.
void span(double low, double high, int margin, std::int64_t last, std::int64_t& first, std::int64_t& end) {
    if (!std::isfinite(low) || !std::isfinite(high) || high < low || high <= 0 ||
        low >= static_cast<double>(last + 1)) {
        first = 0;
        end = -1;
        return;
    }
    // An edge this close to a tile line lies on it: the preset resolutions are rounded, so a box
    // edge on a line computes a hair beyond it. The tile whose west (north) edge the box's far
    // edge only touches is not needed.
    constexpr double kOnLine = 1e-4;  // tiles
    const double lowTile = std::floor(low + kOnLine);
    const double highTile = std::max(lowTile, std::ceil(high - kOnLine) - 1);
    first = std::clamp(static_cast<std::int64_t>(lowTile) - margin, std::int64_t{0}, last);
    end = std::clamp(static_cast<std::int64_t>(highTile) + margin, std::int64_t{0}, last);
}

}  // namespace

TileRange TileRange::ofBox(const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox, int level, int margin) {
    TileRange range;
    range.level = level;
    vqmap::Coord low = lonLatBox.getMin();
    vqmap::Coord high = lonLatBox.getMax();
    if (vqmap::ProjHx::transformCoord(vqmap::ProjHx::WGS84, tiling.srsCode, low) != vqmap::TransformStatus::Ok ||
        vqmap::ProjHx::transformCoord(vqmap::ProjHx::WGS84, tiling.srsCode, high) != vqmap::TransformStatus::Ok ||
        !(tiling.tileSize > 0) || !(tiling.factor > 0) || !(tiling.maxResolution > 0)) {
        return range;
    }
    const double tileSpan = tiling.maxResolution / std::pow(tiling.factor, level) * tiling.tileSize;
    // Presets round their level-0 resolution, so a whole number of tiles comes out a hair off.
    const auto wholeTiles = [](double tiles) { return std::ceil(tiles * (1 - 1e-7)); };
    const double levelColumns = wholeTiles((tiling.maxX - tiling.minX) / tileSpan);
    const double levelRows = wholeTiles((tiling.maxY - tiling.minY) / tileSpan);
    if (!std::isfinite(levelColumns) || !std::isfinite(levelRows) || levelColumns < 1 || levelRows < 1) return range;
    span((low.x - tiling.minX) / tileSpan, (high.x - tiling.minX) / tileSpan, margin,
         static_cast<std::int64_t>(levelColumns) - 1, range.minM, range.maxM);
    // Rows grow southwards, so the north edge gives the first row.
    span((tiling.maxY - high.y) / tileSpan, (tiling.maxY - low.y) / tileSpan, margin,
         static_cast<std::int64_t>(levelRows) - 1, range.minN, range.maxN);
    return range;
}

}  // namespace vqmap_bake

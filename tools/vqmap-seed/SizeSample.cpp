/*
 * Guesses the size of a whole cover from a few real tiles: coverOf() picks one per level, put()
 * keeps their sizes as they are fetched, and estimate() multiplies them by the tile counts.
 */
#include "SizeSample.hpp"

#include <algorithm>
#include <cstdlib>

namespace vqmap_seed {

TileCover SizeSample::coverOf(const vqmap::Extent& box, int firstLevel, int lastLevel) {
    const double x = (box.minX + box.maxX) / 2, y = (box.minY + box.maxY) / 2;
    constexpr double kPoint = 1e-9;  // degrees: a box this small takes one tile at every level
    // Levels 0 to 16 are sampled from 11 to 16; a range of six levels or fewer is sampled whole.
    return TileCover(vqmap::Extent{x, y, x + kPoint, y + kPoint}, std::max(firstLevel, lastLevel - kLevels + 1),
                     lastLevel);
}

bool SizeSample::put(const TileId& tile, std::string_view bytes, std::string&) {
    bytes_[tile.z] = static_cast<std::int64_t>(bytes.size());
    return true;
}

double SizeSample::estimate(const TileCover& cover, int firstLevel, int lastLevel) const {
    if (bytes_.empty()) return 0;
    double total = 0;
    for (int level = firstLevel; level <= lastLevel; ++level) {
        // On a tie the shallower level wins, as the map is in ascending order and min_element
        // keeps the first.
        const auto nearest = std::min_element(bytes_.begin(), bytes_.end(), [level](const auto& a, const auto& b) {
            return std::abs(a.first - level) < std::abs(b.first - level);
        });
        total += static_cast<double>(cover.countAt(level)) * static_cast<double>(nearest->second);
    }
    return total;
}

}  // namespace vqmap_seed

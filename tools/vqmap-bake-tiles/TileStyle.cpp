/*
 * Derives the look of a level from small tables, thresholds and straight-line growth, all worked
 * out on the level clamped to 12..16.
 */
#include "TileStyle.hpp"

#include <algorithm>

namespace vqmap_bake {

namespace {
constexpr int kFirst = 12;
constexpr int kLast = 16;

// Linear between the two ends: grow(16, 20, 13) is 16 + 4 * 1 / 4 = 17.
double grow(double atFirst, double atLast, int level) {
    return atFirst + (atLast - atFirst) * (level - kFirst) / (kLast - kFirst);
}
}  // namespace

TileStyle TileStyle::forLevel(int level) {
    static constexpr double kRiver[] = {1.5, 2, 3, 4, 5};
    static constexpr double kBorder[] = {1, 1.2, 1.5, 2, 2.5};
    const int l = std::clamp(level, kFirst, kLast);
    // The clamp keeps this index in 0..4, the bounds of both tables.
    const auto i = static_cast<std::size_t>(l - kFirst);
    TileStyle s;
    s.level = level;
    s.coastWidth = l >= 15 ? 1.5 : 1;
    s.riverWidth = kRiver[i];
    s.borderWidth = kBorder[i];
    s.grid = l >= 15;
    s.towns = l >= 13;
    s.divisionNames = l <= 13;
    s.divisionSize = l <= 13 ? 18 + 4.0 * (l - kFirst) : 22;
    s.capitalSize = grow(16, 20, l);
    s.citySize = grow(13, 16, l);
    s.townSize = grow(11, 14, l);
    return s;
}

}  // namespace vqmap_bake

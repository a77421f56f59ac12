#include "TileCover.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vqmap_seed {

namespace {

// The Web Mercator row of a latitude, as a real: 0 at the north edge, side at the south edge.
double rowOf(double latitude, double side) {
    const double phi = std::clamp(latitude, -TileCover::kMaxLatitude, TileCover::kMaxLatitude) * std::numbers::pi / 180;
    return (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * side;
}

std::int64_t clampIndex(double index, std::int64_t side) {
    return static_cast<std::int64_t>(std::clamp(index, 0.0, static_cast<double>(side - 1)));
}

}  // namespace

TileCover::TileCover(const vqmap::Extent& box, int firstLevel, int lastLevel)
    : box_(box), firstLevel_(firstLevel), lastLevel_(lastLevel) {
    at_.z = firstLevel - 1;  // before the first level, whose range next() then takes
}

TileCover::Range TileCover::rangeOf(const vqmap::Extent& box, int level) {
    const std::int64_t side = std::int64_t{1} << level;
    const auto s = static_cast<double>(side);
    // An edge this close to a tile line lies on it (the formulas round), and takes in nothing
    // beyond; a box thinner than that still takes its one tile.
    constexpr double kOnLine = 1e-6;  // tiles
    const auto first = [&](double low) { return std::floor(low + kOnLine); };
    const auto last = [&](double low, double high) { return std::max(first(low), std::ceil(high - kOnLine) - 1); };
    const double west = (box.minX + 180) / 360 * s, east = (box.maxX + 180) / 360 * s;
    const double north = rowOf(box.maxY, s), south = rowOf(box.minY, s);
    Range range;
    range.minX = clampIndex(first(west), side);
    range.maxX = clampIndex(last(west, east), side);
    range.minY = clampIndex(first(north), side);
    range.maxY = clampIndex(last(north, south), side);
    return range;
}

TileCover TileCover::shard(int part, int parts) const {
    TileCover cover(box_, firstLevel_, lastLevel_);
    cover.part_ = part;
    cover.parts_ = parts;
    return cover;
}

std::int64_t TileCover::inShard(std::int64_t walked) const {
    return walked < part_ ? 0 : (walked - part_) / parts_ + 1;
}

std::int64_t TileCover::countAt(int level) const {
    std::int64_t before = 0;
    for (int l = firstLevel_; l < level; ++l) before += rangeOf(box_, l).count();
    return inShard(before + rangeOf(box_, level).count()) - inShard(before);
}

std::int64_t TileCover::count() const {
    std::int64_t total = 0;
    for (int level = firstLevel_; level <= lastLevel_; ++level) total += rangeOf(box_, level).count();
    return inShard(total);
}

bool TileCover::next(TileId& tile) {
    do {
        if (!step()) return false;
    } while ((walked_++ % parts_) != part_ - 1);
    tile = at_;
    return true;
}

bool TileCover::step() {
    if (done_) return false;
    // Steps to the next row, column or level; a level of no tiles is passed over.
    ++at_.y;
    if (at_.y > range_.maxY) {
        ++at_.x;
        at_.y = range_.minY;
    }
    while (at_.x > range_.maxX || range_.count() == 0) {
        if (++at_.z > lastLevel_) {
            done_ = true;
            return false;
        }
        range_ = rangeOf(box_, at_.z);
        at_.x = range_.minX;
        at_.y = range_.minY;
    }
    return true;
}

}  // namespace vqmap_seed

/*
 * Measures how much drawing shows in a phone-sized view around the middle of a box and picks a
 * starting level from it. The constructor keeps the centre in degrees for choose() and in map
 * units for inView(). A caller passes the tiles inView() accepts to addTile(), then calls choose()
 * after the last one. The tiling is held by reference and must outlive the object.
 */
#include "StartView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TileStyle.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {

StartView::StartView(const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox)
    : tiling_(tiling),
      centreLon_((lonLatBox.minX + lonLatBox.maxX) / 2),
      centreLat_((lonLatBox.minY + lonLatBox.maxY) / 2) {
    vqmap::Coord centre{centreLon_, centreLat_};
    vqmap::ProjHx::transformCoord(vqmap::ProjHx::WGS84, tiling.srsCode, centre);
    centreX_ = centre.x;
    centreY_ = centre.y;
}

bool StartView::inView(int level, std::int64_t m, std::int64_t n) const {
    const double resolution = tiling_.maxResolution / std::pow(tiling_.factor, level);
    const double span = resolution * tiling_.tileSize;  // map units per tile
    const double west = tiling_.minX + static_cast<double>(m) * span;
    const double north = tiling_.maxY - static_cast<double>(n) * span;
    const double halfW = kViewWidth / 2 * resolution;
    const double halfH = kViewHeight / 2 * resolution;
    // The comparisons are strict, so a tile that only touches the view's edge is outside.
    return west < centreX_ + halfW && west + span > centreX_ - halfW && north > centreY_ - halfH &&
           north - span < centreY_ + halfH;
}

bool StartView::isInk(std::uint32_t argb) {
    const auto far = [](std::uint32_t a, std::uint32_t b, int shift) {
        return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kInkDistance;
    };
    // One channel is enough, and alpha is ignored. Land red is 0xF2 (242), so a red of 202 is
    // still land and 201 is ink.
    return far(argb, TileStyle::kLand, 16) || far(argb, TileStyle::kLand, 8) || far(argb, TileStyle::kLand, 0);
}

void StartView::addTile(int level, const vqmap::BitmapData& tile) {
    Count& count = counts_[level];
    for (int y = 0; y < tile.getHeight(); ++y) {
        for (int x = 0; x < tile.getWidth(); ++x) count.ink += isInk(tile.getPixel32(x, y));
    }
    count.pixels += static_cast<std::int64_t>(tile.getWidth()) * tile.getHeight();
}

double StartView::inkShare(int level) const {
    const auto it = counts_.find(level);
    if (it == counts_.end() || it->second.pixels == 0) return 0;
    return static_cast<double>(it->second.ink) / static_cast<double>(it->second.pixels);
}

std::optional<vqmap::TileCenter> StartView::choose() const {
    if (counts_.empty()) return std::nullopt;
    double densest = 0;
    for (const auto& entry : counts_) densest = std::max(densest, inkShare(entry.first));
    int best = counts_.begin()->first;
    for (const auto& entry : counts_) {
        // The map runs in ascending level order, so the last level to pass is the highest. Shares
        // of 0.20, 0.16 and 0.10 at levels 12, 13 and 14 set the bar at 0.15 and choose 13. If no
        // level has ink, the bar is 0 and the highest level wins.
        if (inkShare(entry.first) >= kKeep * densest) best = entry.first;
    }
    return vqmap::TileCenter{centreLon_, centreLat_, static_cast<double>(best)};
}

}  // namespace vqmap_bake

#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/common/TileCenter.hpp"

namespace vqmap {
class BitmapData;
class Settings;
}  // namespace vqmap

namespace vqmap_bake {

// Decides from the baked tiles where the map is best first seen: the centre of the city box at
// the highest level whose phone-sized view there (kViewWidth x kViewHeight pixels) still shows at
// least kKeep of the ink (lines, dots and labels: pixels far from the land colour) of the
// densest level's view. Schematic open data thins out towards the street levels, where a view
// of bare land tells a new user nothing; street tiles, dense at every level, keep the highest.
class StartView {
public:
    static constexpr double kViewWidth = 480;  // a phone's portrait view, pixels
    static constexpr double kViewHeight = 800;
    static constexpr double kKeep = 0.75;
    static constexpr int kInkDistance = 40;  // a channel this far from the land colour is ink

    // lonLatBox: the city box in degrees.
    StartView(const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox);

    // Whether tile (m, n) of the level lies in the view, at least in part.
    bool inView(int level, std::int64_t m, std::int64_t n) const;
    // Counts a tile of the view (call once per tile, inView true).
    void addTile(int level, const vqmap::BitmapData& tile);
    // The share of ink over the tiles added for the level; 0 when none was.
    double inkShare(int level) const;
    // None until a tile was added.
    std::optional<vqmap::TileCenter> choose() const;

    static bool isInk(std::uint32_t argb);

private:
    struct Count {
        std::int64_t ink = 0;
        std::int64_t pixels = 0;
    };

    const vqmap::Settings& tiling_;
    double centreLon_;
    double centreLat_;
    double centreX_ = 0;  // map units of the tiling
    double centreY_ = 0;
    std::map<int, Count> counts_;
};

}  // namespace vqmap_bake

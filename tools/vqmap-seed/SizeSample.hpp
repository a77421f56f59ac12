#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "TileStore.hpp"

namespace vqmap_seed {

// What --dry-run fetches: the tile at the centre of the box at each of the deepest kLevels levels
// (where most tiles are), kept only as their sizes, to estimate the bytes of the whole cover.
class SizeSample : public TileStore {
public:
    static constexpr int kLevels = 6;

    // The sample's tiles: one per level, the last kLevels levels of the range.
    static TileCover coverOf(const vqmap::Extent& box, int firstLevel, int lastLevel);

    bool has(const TileId&) override { return false; }
    bool put(const TileId& tile, std::string_view bytes, std::string& error) override;
    bool flush(std::string&) override { return true; }
    bool describe(const SeedDescription&, std::string&) override { return true; }

    int sampled() const { return static_cast<int>(bytes_.size()); }
    // Bytes of the cover: each level's count times the size sampled at that level, or at the
    // nearest level sampled; 0 when nothing was sampled.
    double estimate(const TileCover& cover, int firstLevel, int lastLevel) const;

private:
    std::map<int, std::int64_t> bytes_;  // by level
};

}  // namespace vqmap_seed

#pragma once

#include <cstdint>

#include "vqmap/core/Extent.hpp"

namespace vqmap_seed {

// One tile of the Web Mercator tiling: level z, column x eastwards and row y southwards from the
// north-west corner (XYZ, as in a tile folder).
struct TileId {
    int z = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The tiles of a longitude/latitude box at each level of a range, walked level by level, then
// column by column, then row by row. A box edge exactly on a tile edge does not take in the tile
// beyond it; latitudes are clamped to the Web Mercator square.
class TileCover {
public:
    static constexpr int kMaxLevel = 24;
    static constexpr double kMaxLatitude = 85.0511287798066;

    struct Range {
        std::int64_t minX = 0;
        std::int64_t maxX = -1;  // inclusive; empty when below minX
        std::int64_t minY = 0;
        std::int64_t maxY = -1;
        std::int64_t count() const { return maxX < minX || maxY < minY ? 0 : (maxX - minX + 1) * (maxY - minY + 1); }
    };

    // box: minX/maxX longitudes, minY/maxY latitudes, in degrees, minimum below maximum.
    TileCover(const vqmap::Extent& box, int firstLevel, int lastLevel);
    // Only shard `part` of `parts` (1 <= part <= parts): the tiles whose place in the whole walk,
    // counted from 0, leaves part - 1 when divided by parts. The shards of one cover are disjoint,
    // together make the whole, and differ in size by at most one tile.
    TileCover shard(int part, int parts) const;

    static Range rangeOf(const vqmap::Extent& box, int level);
    std::int64_t count() const;             // of this shard
    std::int64_t countAt(int level) const;  // of this shard at one level
    // The next tile of the walk; false once every tile has been given.
    bool next(TileId& tile);

private:
    vqmap::Extent box_;
    int firstLevel_;
    int lastLevel_;
    bool step();  // to the walk's next tile, whatever its shard
    // The walk's tiles of this shard before `walked` (an index of the whole walk).
    std::int64_t inShard(std::int64_t walked) const;

    TileId at_;    // the tile given last
    Range range_;  // of at_'s level
    bool done_ = false;
    int part_ = 1;
    int parts_ = 1;
    std::int64_t walked_ = 0;  // tiles of the whole walk passed so far
};

}  // namespace vqmap_seed

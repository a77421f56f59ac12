#pragma once

#include <cstdint>

namespace vqmap {
struct Extent;
class Settings;
}  // namespace vqmap

namespace vqmap_bake {

// The tiles of one level that cover a longitude/latitude box, grown by a margin of whole tiles
// and clipped to the level. Columns m count eastwards from the tiling's west edge, rows n
// southwards from its north edge (the XYZ layout of a local tile folder).
struct TileRange {
    int level = 0;
    std::int64_t minM = 0;
    std::int64_t maxM = -1;  // inclusive; an empty range has maxM < minM
    std::int64_t minN = 0;
    std::int64_t maxN = -1;

    // box in "EPSG:4326" degrees (x longitude, y latitude), converted into the tiling's reference
    // system through ProjHx. A box edge exactly on a tile edge does not take in the next tile.
    static TileRange ofBox(const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox, int level, int margin);

    std::int64_t columns() const { return maxM >= minM ? maxM - minM + 1 : 0; }
    std::int64_t rows() const { return maxN >= minN ? maxN - minN + 1 : 0; }
    std::int64_t count() const { return columns() * rows(); }
};

}  // namespace vqmap_bake

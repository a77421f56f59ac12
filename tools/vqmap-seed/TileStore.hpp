#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TileCover.hpp"
#include "vqmap/layers/common/TileCenter.hpp"

namespace vqmap_seed {

// What a seeding run says about the tiles it stores, for the store's own record of them.
struct SeedDescription {
    std::string name;
    vqmap::Extent box;  // degrees: west, south, east, north
    int firstLevel = 0;
    int lastLevel = 0;
    std::string attribution;                    // empty: none given
    std::optional<vqmap::TileCenter> center{};  // none: the box's centre at the first level
};

// Where seeded tiles go: an .mbtiles file or a tile folder. A tile is either stored whole or not
// at all, so a run cut short leaves only whole tiles, and the next run skips them (has()).
class TileStore {
public:
    virtual ~TileStore() = default;

    virtual bool has(const TileId& tile) = 0;
    // bytes are the tile's data, already known to be an image; false with error on failure.
    virtual bool put(const TileId& tile, std::string_view bytes, std::string& error) = 0;
    // Makes every tile put so far survive an interruption.
    virtual bool flush(std::string& error) = 0;
    // Tiles put but not yet made durable: lost if the next flush fails.
    virtual std::int64_t pending() const { return 0; }
    // Records what the tiles are (levels, bounds, credit), widened by what an earlier run
    // recorded; flushes.
    virtual bool describe(const SeedDescription& description, std::string& error) = 0;
};

}  // namespace vqmap_seed

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/common/MbTilesCoverage.hpp"
#include "vqmap/layers/common/TileCenter.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

class MbTilesReader;

// The tiles of one .mbtiles file (MBTiles 1.3) over the Web Mercator tiling, cells numbered as in
// a tile folder (level, column eastwards, row southwards). Only builds addresses: each tile is an
// mbtiles: address (MbTilesAddress) that the platform's loaders read from the file, one indexed
// look-up on the UI thread per tile.
//
// Option "file" (the path, made absolute), besides the Layer and TileLayer ones. The layer holds
// the file's reader from construction to destruction, so the file stays open once for it and its
// loads. The file's metadata bounds the work: a cell of a level outside "minzoom".."maxzoom", or
// outside "bounds" (west,south,east,north in degrees), gets no tile and asks the file nothing.
// A file that cannot serve tiles (missing, not SQLite, no tiles table, locked) gives getProblem()
// and blank tiles; a tile whose data is not an image stays blank.
class MbTilesLayer : public TileLayer {
public:
    static constexpr std::size_t kMaxCreditLength = 200;  // bytes of the credit line, cut at a character

    MbTilesLayer(std::string id, OptionRecord* options);
    ~MbTilesLayer() override;

    // A base map over the file.
    static std::shared_ptr<MbTilesLayer> overFile(std::string id, const std::filesystem::path& file);
    // A base map over local tiles, chosen by the path: a regular file, or a name ending in
    // ".mbtiles" (any case), is read as MBTiles; anything else is a folder (see
    // OpenStreetLocalLayer::overFolder).
    static std::shared_ptr<TileLayer> overPath(std::string id, const std::filesystem::path& path);

    std::string getTileUrl(const Cell& cell) override;
    // Only cells that the file's levels and bounds cover get a tile.
    void createCell(const Cell& cell) override;
    bool covers(const Cell& cell) const;

    const std::string& getFile() const { return file_; }
    // Why the file serves no tiles, empty while it does. A file locked when the layer was made
    // serves tiles once the lock goes, but its metadata (levels, bounds, credit) is not read again.
    const std::string& getProblem() const;
    // The "attribution" metadata as one line of plain text (markup dropped, entities read).
    const std::string& getAttribution() const { return attribution_; }
    std::int32_t getMinZoom() const { return coverage_.minZoom; }
    std::int32_t getMaxZoom() const { return coverage_.maxZoom; }
    // West, south, east, north in degrees; none when the file gives no usable bounds.
    const std::optional<Extent>& getBounds() const { return coverage_.bounds; }
    // The "center" metadata; none when the file names no valid one.
    const std::optional<TileCenter>& getCenter() const { return center_; }
    // What of the metadata was left unused, one line each for the user: levels the wrong way
    // round (then every level is asked for) and bounds that are no west,south,east,north box
    // (then the whole tiling is).
    const std::vector<std::string>& getNotes() const { return coverage_.notes; }

private:
    void readMetadata();

    std::string file_;
    std::shared_ptr<MbTilesReader> reader_;
    MbTilesCoverage coverage_;
    std::optional<TileCenter> center_;
    std::string attribution_;
};

}  // namespace vqmap

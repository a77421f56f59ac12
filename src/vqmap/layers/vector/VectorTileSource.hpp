#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/layers/common/MbTilesCoverage.hpp"

namespace vqmap {

class MbTilesReader;

// Where the bytes of vector tiles come from, told by the location given:
// - an address template with {z}, {x} and {y} ({-y} for rows counted from the south), an http:,
//   https: or file address or a path: each tile is the template filled in;
// - an .mbtiles file (a regular file, or any name ending in .mbtiles) whose metadata "format" is
//   "pbf": each tile an mbtiles: address (rows turned into TMS by the reader, blobs gzip as the
//   format has them), its levels and bounds from the metadata, its layer names from the "json"
//   metadata's vector_layers;
// - a folder {z}/{x}/{y} with one of the endings .pbf, .mvt, .pbf.gz or .mvt.gz: the ending is
//   the first tile file found, the levels those of its numeric sub-folders.
// Opened once, on the UI thread: an .mbtiles file reads its metadata, a folder lists its levels
// (and one tile's folder). Builds addresses only; reading is the loaders' business.
class VectorTileSource {
public:
    enum class Kind { Template, MbTiles, Folder };

    // maxZoom: the last level of a template (which says nothing of its own); files and folders
    // say theirs.
    static VectorTileSource open(const std::string& location, std::int32_t templateMaxZoom = 14);

    Kind getKind() const { return kind_; }
    const std::string& getLocation() const { return location_; }
    // Why no tile can come from the source, empty while they can.
    const std::string& getProblem() const { return problem_; }
    // Levels held and the box covered; a cell past maxZoom is drawn from its ancestor there.
    const MbTilesCoverage& getCoverage() const { return coverage_; }
    // The layer names the source lists (an .mbtiles file's vector_layers), empty when unknown.
    const std::vector<std::string>& getLayerNames() const { return layerNames_; }

    // The address of tile (z, x, y), rows counted southwards.
    std::string address(std::int32_t z, std::int64_t x, std::int64_t y) const;

private:
    void openMbTiles();
    void openFolder();

    Kind kind_ = Kind::Template;
    std::string location_;
    std::string ending_;  // of a folder's files
    std::string problem_;
    MbTilesCoverage coverage_;
    std::vector<std::string> layerNames_;
    std::shared_ptr<MbTilesReader> reader_;  // keeps the file open for the loads
};

}  // namespace vqmap

#pragma once

#include <string>

#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/common/TileCenter.hpp"

namespace vqmap_bake {

// The metadata.json a baked tile folder carries (TileCenter::kFolderFile): the MBTiles metadata
// rows as one JSON object of text values (name, format, bounds, center, minzoom, maxzoom), so a
// viewer knows where to start and vqmap-seed --from-folder keeps it in the file it packs.
struct FolderMetadata {
    std::string name;
    vqmap::Extent lonLatBox;
    int firstLevel = 0;
    int lastLevel = 0;
    vqmap::TileCenter center;

    std::string toJson() const;
    // Written whole or not at all into folder/metadata.json.
    bool write(const std::string& folder, std::string& error) const;
};

}  // namespace vqmap_bake

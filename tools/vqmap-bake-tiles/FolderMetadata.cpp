/*
 * Builds the metadata text of a baked tile folder and hands it to AtomicFile, whose result and
 * error message write passes on.
 */
#include "FolderMetadata.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "AtomicFile.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap_bake {

std::string FolderMetadata::toJson() const {
    const vqmap::Extent& b = lonLatBox;
    // ordered_json keeps the keys in the order written here; the plain json type would sort them
    // by name.
    const nlohmann::ordered_json document{
        {"name", name},
        {"format", "png"},
        {"bounds", vqmap::formatNumber(b.minX) + "," + vqmap::formatNumber(b.minY) + "," + vqmap::formatNumber(b.maxX) +
                       "," + vqmap::formatNumber(b.maxY)},
        {"center", center.format()},
        {"minzoom", std::to_string(firstLevel)},
        {"maxzoom", std::to_string(lastLevel)},
    };
    return document.dump(2) + "\n";
}

bool FolderMetadata::write(const std::string& folder, std::string& error) const {
    return AtomicFile::write((std::filesystem::path(folder) / vqmap::TileCenter::kFolderFile).string(), toJson(),
                             error);
}

}  // namespace vqmap_bake

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// Where a tile pack is best first seen: MBTiles' "center" metadata, "longitude,latitude,level"
// (degrees, a level of the pack). A tile folder carries the same in the "center" entry of its
// metadata.json, the folder form of the MBTiles metadata table (an object of text values, as
// mbutil writes it), which vqmap-bake-tiles writes beside the tiles.
struct TileCenter {
    static constexpr const char* kFolderFile = "metadata.json";
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    double longitude = 0;
    double latitude = 0;
    double level = 0;

    // Three numbers separated by commas (blanks around them allowed); none for anything else, or
    // for a longitude outside -180..180, a latitude outside -85.0511..85.0511 (the Web Mercator
    // square) or a level outside 0..30.
    static std::optional<TileCenter> parse(std::string_view text);
    // The folder's metadata.json "center"; none when the file is missing, larger than
    // kMaxFileBytes, no JSON object, or has no valid "center" (text, or an array of three numbers
    // as TileJSON writes it).
    static std::optional<TileCenter> readFromFolder(const std::filesystem::path& folder);
    // "longitude,latitude,level" in shortest round-trip decimals: what parse reads back.
    std::string format() const;
};

}  // namespace vqmap

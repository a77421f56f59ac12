/*
 * Sorts a location into one of three kinds and turns tile numbers into addresses for it. The work
 * has two stages: open looks at the disk once and stores levels, ending and layer names, then
 * address only formats text from what was stored. A source comes back even when its file or folder
 * proves unusable; the reason is then in problem_, which has to be checked before its addresses
 * are used.
 */
#include "vqmap/layers/vector/VectorTileSource.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxListed = 4096;  // folder entries looked at while opening a folder

// The whole name must be a number in range: "12" gives 12, while "12a", "-1" and an empty name
// give nothing.
std::optional<std::int32_t> levelName(const std::string& name) {
    std::int32_t level = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), level);
    if (error != std::errc() || end != name.data() + name.size() || level < 0 || level > MbTilesAddress::kMaxLevel)
        return std::nullopt;
    return level;
}

// The ending (".pbf", ".mvt.gz", ...) of the first regular file two folders down, or empty.
std::string firstTileEnding(const fs::path& levelFolder) {
    std::error_code code;
    std::size_t seen = 0;
    // The limit counts entries at every depth, so a huge level folder cannot hold up opening.
    for (fs::recursive_directory_iterator it(levelFolder, code), end; !code && it != end && seen < kMaxListed;
         it.increment(code), ++seen) {
        // Depth 0 is the column folders and depth 1 the files in them; anything deeper is no tile.
        if (it.depth() > 1) continue;
        if (!it->is_regular_file(code)) continue;
        const std::string name = it->path().filename().string();
        // Cut at the first dot, so "1343.mvt.gz" keeps the double ending ".mvt.gz".
        const auto dot = name.find('.');
        if (dot != std::string::npos) return name.substr(dot);
    }
    return {};
}

// The ids of the "json" metadata's vector_layers, in its order; nothing when it has none.
std::vector<std::string> vectorLayerNames(const std::map<std::string, std::string>& metadata) {
    std::vector<std::string> names;
    const auto it = metadata.find("json");
    if (it == metadata.end()) return names;
    // With exceptions off, broken text parses to a discarded value, which fails the is_object test
    // below and gives an empty list.
    const nlohmann::json json = nlohmann::json::parse(it->second, nullptr, false);
    if (!json.is_object() || !json.contains("vector_layers") || !json["vector_layers"].is_array()) return names;
    for (const auto& layer : json["vector_layers"]) {
        if (layer.is_object() && layer.contains("id") && layer["id"].is_string())
            names.push_back(layer["id"].get<std::string>());
    }
    return names;
}

}  // namespace

VectorTileSource VectorTileSource::open(const std::string& location, std::int32_t templateMaxZoom) {
    VectorTileSource source;
    source.location_ = location;
    std::error_code code;
    // Tested first, so a template is never looked up on disk. A missing file named .mbtiles still
    // counts as a file, not a folder.
    if (location.find("{z}") != std::string::npos) {
        source.kind_ = Kind::Template;
        source.coverage_.maxZoom = std::clamp(templateMaxZoom, 0, MbTilesAddress::kMaxLevel);
    } else if (fs::is_regular_file(location, code) ||
               toLowerAscii(fs::path(location).extension().string()) == ".mbtiles") {
        source.kind_ = Kind::MbTiles;
        source.openMbTiles();
    } else {
        source.kind_ = Kind::Folder;
        source.openFolder();
    }
    return source;
}

void VectorTileSource::openMbTiles() {
    std::error_code code;
    // Made absolute so that later addresses do not depend on the working directory; if that fails,
    // the text stays as given.
    const fs::path full = fs::absolute(location_, code);
    if (!code) location_ = full.lexically_normal().string();
    reader_ = MbTilesReader::open(location_);
    problem_ = reader_->getProblem();
    const auto& metadata = reader_->getMetadata();
    const auto format = metadata.find("format");
    // The reader's own problem takes precedence; a missing format entry is refused like a wrong
    // one.
    if (problem_.empty() && (format == metadata.end() || toLowerAscii(format->second) != "pbf"))
        problem_ = "not a vector tile file: its format is \"" +
                   (format == metadata.end() ? std::string() : format->second) + "\", not \"pbf\"";
    coverage_ = MbTilesCoverage::fromMetadata(metadata);
    layerNames_ = vectorLayerNames(metadata);
}

void VectorTileSource::openFolder() {
    std::error_code code;
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    std::size_t seen = 0;
    for (fs::directory_iterator it(location_, code), end; !code && it != end && seen < kMaxListed;
         it.increment(code), ++seen) {
        const auto level = levelName(it->path().filename().string());
        if (!level || !it->is_directory(code)) continue;
        // Folders are listed in no set order, so both ends are tracked: 5, 0, 12 leaves first 0
        // and last 12.
        first = std::min(first.value_or(*level), *level);
        last = std::max(last.value_or(*level), *level);
    }
    if (!last) {
        problem_ = "no tile folders ({z}/{x}/{y}) in the folder";
        return;
    }
    coverage_.minZoom = *first;
    coverage_.maxZoom = *last;
    // Only the deepest level is sampled; its ending then serves for every level.
    ending_ = firstTileEnding(fs::path(location_) / std::to_string(*last));
    if (ending_.empty()) problem_ = "no tile files in the folder";
}

std::string VectorTileSource::address(std::int32_t z, std::int64_t x, std::int64_t y) const {
    switch (kind_) {
        case Kind::MbTiles:
            return MbTilesAddress{location_, z, x, y}.format();
        case Kind::Folder:
            return (fs::path(location_) / std::to_string(z) / std::to_string(x) / (std::to_string(y) + ending_))
                .string();
        case Kind::Template:
            break;
    }
    // Row counted from the south: at z 3, y 1 gives 8 - 1 - 1 = 6. The clamp keeps the shift
    // defined for any z.
    const std::int64_t flipped = (std::int64_t{1} << std::clamp(z, 0, 62)) - 1 - y;
    std::string text = AddressText::replaceAll(location_, "{z}", std::to_string(z));
    text = AddressText::replaceAll(std::move(text), "{x}", std::to_string(x));
    text = AddressText::replaceAll(std::move(text), "{-y}", std::to_string(flipped));
    return AddressText::replaceAll(std::move(text), "{y}", std::to_string(y));
}

}  // namespace vqmap

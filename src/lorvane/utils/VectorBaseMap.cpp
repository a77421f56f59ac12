/*
 * Settles which vector pack and style make up the base map, then puts them on the map as a layer.
 * choose works on paths alone and does not touch the disk, so a missing file shows up later, in
 * addTo. That reads the style whole, hands its text and the pack's path to the map, and reports
 * what went wrong through problem while still asking for the layer.
 */
#include "lorvane/utils/VectorBaseMap.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "lorvane/utils/SettingsUtils.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/layers/vector/VectorTileSource.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane {

namespace {

std::filesystem::path fromInstall(const std::string& path, const std::filesystem::path& installDir) {
    const std::filesystem::path given(path);
    return given.is_absolute() ? given : installDir / given;
}

// The whole file, or nothing when it cannot be read or is larger than the limit.
std::optional<std::string> readStyle(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // The size is checked before any text is loaded; exactly 4 MiB (4 << 20 = 4194304 bytes) still
    // passes.
    if (error || size > VectorBaseMap::kMaxStyleBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A failed open sets the fail state without end-of-file, so it counts as unreadable, not as an
    // empty style.
    if (!in && !in.eof()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<VectorBaseMap> VectorBaseMap::choose(const std::filesystem::path& tiles,
                                                   const std::filesystem::path& style, const SettingsUtils& config,
                                                   const std::filesystem::path& installDir) {
    VectorBaseMap base;
    if (!tiles.empty()) {
        base.tiles = tiles;
    } else if (!config.vectorTiles.empty()) {
        base.tiles = fromInstall(config.vectorTiles, installDir);
    } else {
        return std::nullopt;
    }
    if (!style.empty()) {
        base.style = style;
    } else {
        base.style = fromInstall(config.vectorStyle.empty() ? kDefaultStyle : config.vectorStyle, installDir);
    }
    return base;
}

std::shared_ptr<vqmap::VectorMapLayer> VectorBaseMap::addTo(vqmap::HxMap& map, std::string& problem) const {
    const std::optional<std::string> text = readStyle(style);
    if (!text) problem = "cannot read the style " + vqmap::quoteForMessage(style.string(), 200);
    // An unreadable style still makes the layer: the map stays blank but the screen works.
    auto layer = map.addVectorTileLayer("OSML", tiles.string(), text.value_or("{}"));
    // A style problem found above is kept over a tile problem. The text is not cleared here, so
    // callers pass it in empty.
    if (layer && problem.empty() && !layer->getSource().getProblem().empty())
        problem = "no tiles in " + vqmap::quoteForMessage(tiles.string(), 200) + ": " + layer->getSource().getProblem();
    return layer;
}

}  // namespace lorvane

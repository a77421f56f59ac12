#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vqmap {
class HxMap;
class VectorMapLayer;
}  // namespace vqmap

namespace lorvane {

class SettingsUtils;

// The base map as a vector pack drawn with a style, when one is asked for: the command line's
// pack first, else the settings file's <vectortiles>, relative paths taken from the install
// folder. The style is the command line's, else <vectorstyle>, else the installed kDefaultStyle.
struct VectorBaseMap {
    static constexpr const char* kDefaultStyle = "styles/taipei.json";
    static constexpr std::size_t kMaxStyleBytes = std::size_t{4} << 20;

    std::filesystem::path tiles;
    std::filesystem::path style;

    // Nothing when neither the command line nor the settings name a pack: the raster tiles serve.
    static std::optional<VectorBaseMap> choose(const std::filesystem::path& tiles, const std::filesystem::path& style,
                                               const SettingsUtils& config, const std::filesystem::path& installDir);

    // Adds the base map "OSML" over the pack. problem says why it stays blank (a style that cannot
    // be read, a pack without tiles), empty when it draws.
    std::shared_ptr<vqmap::VectorMapLayer> addTo(vqmap::HxMap& map, std::string& problem) const;
};

}  // namespace lorvane

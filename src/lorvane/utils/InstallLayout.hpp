#pragma once

#include <filesystem>
#include <optional>

namespace lorvane {

// Where the app's read-only data lies (confs/cartix.xml, assets/, data/places.geojson and the
// embedded tiles), found from the app's own binary so that an installed tree works wherever it
// is moved: <prefix>/bin/lorvane reads <prefix>/share/lorvane/, its tiles in tiles/osm there.
// A binary outside such a tree (the build tree's) uses the folders the build names.
struct InstallLayout {
    static constexpr const char* kShareFolder = "share/lorvane";

    std::filesystem::path dataDir;
    std::filesystem::path tilesDir;
    bool installed = false;

    // The installed layout beside `binary`, if its settings file is there; else the fallback.
    static InstallLayout find(const std::filesystem::path& binary, const std::filesystem::path& fallbackData,
                              const std::filesystem::path& fallbackTiles);
    // The running program's file (Linux /proc/self/exe), else argv0 made absolute.
    static std::filesystem::path ownBinary(const char* argv0);
};

}  // namespace lorvane

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap {
class Settings;
}  // namespace vqmap

namespace vqmap_bake {

// Checks that a local tile folder ({level}/{m}/{n}.png), or an .mbtiles file, holds every tile a
// box needs, each one a complete, decodable image. Works on any such folder, not only baked ones. Memory does not grow
// with the box: faults are counted, and only the first few paths of each kind are kept.
class PyramidCheck {
public:
    static constexpr std::size_t kKeptPaths = 10;                    // paths kept per level and kind
    static constexpr std::int64_t kMaxTileBytes = 16 * 1024 * 1024;  // a larger file is unreadable

    struct LevelReport {
        int level = 0;
        std::int64_t expected = 0;
        std::int64_t missingCount = 0;
        std::int64_t unreadableCount = 0;
        std::vector<std::string> missing;     // the first kKeptPaths missing tile paths, in check order
        std::vector<std::string> unreadable;  // the same for tiles present but not a whole image
        bool complete() const { return missingCount == 0 && unreadableCount == 0; }
    };

    // One report per level, first to last; false with a message when folder is neither a folder
    // nor an .mbtiles file that serves tiles (a regular file is read as MBTiles).
    static bool run(const std::string& folder, const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox,
                    int firstLevel, int lastLevel, int margin, std::vector<LevelReport>& reports, std::string& error);
    // A regular file of at most kMaxTileBytes that decodes as an image (any format Qt reads).
    // Reads no more than kMaxTileBytes + 1 bytes whatever size the file claims.
    static bool readable(const std::string& path);
};

}  // namespace vqmap_bake

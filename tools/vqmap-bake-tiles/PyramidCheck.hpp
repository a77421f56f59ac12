#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap {

class Settings;

// Checks that a local tile folder ({level}/{m}/{n}.png) holds every tile a box needs, each one a
// complete, decodable image. Works on any such folder, not only baked ones.
class PyramidCheck {
public:
    struct LevelReport {
        int level = 0;
        std::int64_t expected = 0;
        std::vector<std::string> missing;     // tile paths
        std::vector<std::string> unreadable;  // present but truncated, corrupt or not an image
        bool complete() const { return missing.empty() && unreadable.empty(); }
    };

    static std::vector<LevelReport> run(const std::string& folder, const Settings& tiling, const Extent& lonLatBox,
                                        int firstLevel, int lastLevel, int margin);
    // A file that decodes as an image (any format Qt reads).
    static bool readable(const std::string& path);
};

}  // namespace vqmap

#pragma once

#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap_bake {

// The command line of vqmap-bake-tiles:
//   DATA_DIR OUT_DIR [--levels A-B] [--bbox minLon,minLat,maxLon,maxLat] [--margin N]
//   --check TILE_DIR [--levels A-B] [--bbox ...] [--margin N]
struct BakeOptions {
    static constexpr int kMaxLevel = 24;

    enum class Mode { Bake, Check, Help };
    Mode mode = Mode::Bake;
    std::string dataDir;
    std::string outDir;  // the folder written, or the folder checked
    int firstLevel = 12;
    int lastLevel = 16;
    // The city box of the map screen, degrees.
    vqmap::Extent box{121.436, 24.973, 121.645, 25.104};
    int margin = -1;  // -1: the mode's default (4 tiles when baking, none when checking)

    // False with a message for the user when the arguments make no sense.
    static bool parse(const std::vector<std::string>& args, BakeOptions& options, std::string& error);
    static std::string usage();
    int effectiveMargin() const { return margin >= 0 ? margin : mode == Mode::Check ? 0 : 4; }
};

}  // namespace vqmap_bake

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vqmap {

// The tiling and zoom ladder of one map. Tiles are anchored at the top-left corner (minX, maxY)
// of the bounds. Read-only by convention once built.
class Settings {
public:
    // Arguments in this order; srsUnit is asked of the transformation service for srsCode.
    explicit Settings(std::int32_t bgcolor = 0, double tileSize = 0, double factor = 0, std::string srsCode = {},
                      double minLevel = 0, double maxLevel = 0, double minX = 0, double minY = 0, double maxX = 0,
                      double maxY = 0, double maxResolution = 0);

    std::int32_t bgcolor = 0;  // 0xRRGGBB drawn under all layers
    double tileSize = 0;       // pixels
    double factor = 0;         // resolution of level L over that of level L+1
    std::string srsCode;
    double minLevel = 0;
    double maxLevel = 0;
    double minX = 0;  // tiling bounds, map units
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double maxResolution = 0;  // map units per pixel at level 0
    // "m" for the projected built-in codes, "degrees" for "EPSG:4326", absent for "PLANE" and
    // for codes the registry does not hold.
    std::optional<std::string> srsUnit;

    // Presets, built once on first use (they need the reference-system registry).
    static const Settings& googleSettings();
    static const Settings& yahooSettings();
    static const Settings& wgs84Settings();
    static const Settings& twd67Settings();
    static const Settings& twd97Settings();
};

}  // namespace vqmap

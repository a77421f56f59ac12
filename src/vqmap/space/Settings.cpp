/*
 * Builds the fixed description of a map's tiling: the bounds, the level range and the resolution
 * from which the other levels follow. Each preset is a function-local static, so it is built on
 * the first call and the same object is returned afterwards.
 */
#include "vqmap/space/Settings.hpp"

#include <utility>

#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

// srsUnit reads the member srsCode, as the parameter has been moved from; srsCode must stay
// declared before srsUnit.
Settings::Settings(std::int32_t bgcolor_, double tileSize_, double factor_, std::string srsCode_, double minLevel_,
                   double maxLevel_, double minX_, double minY_, double maxX_, double maxY_, double maxResolution_)
    : bgcolor(bgcolor_),
      tileSize(tileSize_),
      factor(factor_),
      srsCode(std::move(srsCode_)),
      minLevel(minLevel_),
      maxLevel(maxLevel_),
      minX(minX_),
      minY(minY_),
      maxX(maxX_),
      maxY(maxY_),
      maxResolution(maxResolution_),
      srsUnit(ProjHx::getUnits(srsCode)) {}

namespace {
// Half of 256 * 156543.0339, so one level 0 tile covers the whole square.
constexpr double kMercatorEdge = 20037508.3392;
}

const Settings& Settings::googleSettings() {
    static const Settings preset(0x99B3CC, 256, 2, "EPSG:900913", 4, 18, -kMercatorEdge, -kMercatorEdge, kMercatorEdge,
                                 kMercatorEdge, 156543.0339);
    return preset;
}

const Settings& Settings::yahooSettings() {
    static const Settings preset(0x80B0E1, 256, 2, "EPSG:900913", 4, 17, -kMercatorEdge, -kMercatorEdge, kMercatorEdge,
                                 kMercatorEdge, 156543.0339);
    return preset;
}

const Settings& Settings::wgs84Settings() {
    // At level 4 a tile spans 22.5 / 16 * 256 = 360 degrees, the full width.
    static const Settings preset(0xFFFFFF, 256, 2, "EPSG:4326", 4, 18, -180, -90, 180, 90, 22.5);
    return preset;
}

const Settings& Settings::twd67Settings() {
    static const Settings preset(0xFFFFFF, 256, 2, "EPSG:3828", 0, 12, 0, 2350000, 500000, 2850000, 1953.125);
    return preset;
}

const Settings& Settings::twd97Settings() {
    static const Settings preset(0xFFFFFF, 256, 2, "EPSG:3826", 0, 12, 0, 2350000, 500000, 2850000, 1953.125);
    return preset;
}

}  // namespace vqmap

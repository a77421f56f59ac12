/*
 * Verifies the preset map settings field by field, the unit looked up from a reference system
 * code, and the starting values of the global parameters. The preset table also ties three figures
 * together: resolution, tile size and bounds must agree at a stated level. Presets are shared
 * records, so the table refers to them instead of copying them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap {
namespace {

struct PresetRow {
    std::string name;
    const Settings& settings;
    std::int32_t bgcolor;
    std::string srsCode;
    double minLevel, maxLevel, minX, minY, maxX, maxY, maxResolution;
    std::optional<std::string> unit;
    // Resolution halves with each level. For wgs84, 22.5 · 256 = 5760 degrees at level 0, and 5760
    // / 2^4 = 360, the full width, at level 4. The others fit at level 0: 1953.125 · 256 = 500000
    // for twd97.
    double levelWhereOneTileSpansTheWidth;
};

TEST(SettingsPresets, ValuesAndUnitsFromTheRegistry) {
    const double m = 20037508.3392;
    const std::vector<PresetRow> rows = {
        {"google", Settings::googleSettings(), 0x99B3CC, "EPSG:900913", 4, 18, -m, -m, m, m, 156543.0339, "m", 0},
        {"yahoo", Settings::yahooSettings(), 0x80B0E1, "EPSG:900913", 4, 17, -m, -m, m, m, 156543.0339, "m", 0},
        {"wgs84", Settings::wgs84Settings(), 0xFFFFFF, "EPSG:4326", 4, 18, -180, -90, 180, 90, 22.5, "degrees", 4},
        {"twd67", Settings::twd67Settings(), 0xFFFFFF, "EPSG:3828", 0, 12, 0, 2350000, 500000, 2850000, 1953.125, "m",
         0},
        {"twd97", Settings::twd97Settings(), 0xFFFFFF, "EPSG:3826", 0, 12, 0, 2350000, 500000, 2850000, 1953.125, "m",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Settings& s = row.settings;
        EXPECT_EQ(s.bgcolor, row.bgcolor);
        EXPECT_EQ(s.tileSize, 256);
        EXPECT_EQ(s.factor, 2);
        EXPECT_EQ(s.srsCode, row.srsCode);
        EXPECT_EQ(s.minLevel, row.minLevel);
        EXPECT_EQ(s.maxLevel, row.maxLevel);
        EXPECT_EQ(s.minX, row.minX);
        EXPECT_EQ(s.minY, row.minY);
        EXPECT_EQ(s.maxX, row.maxX);
        EXPECT_EQ(s.maxY, row.maxY);
        EXPECT_EQ(s.maxResolution, row.maxResolution);
        EXPECT_EQ(s.srsUnit, row.unit);
        // One 256-pixel tile covers the bounds' width at the given level (to the rounding of the
        // Mercator figures).
        const double width = s.maxResolution / std::pow(s.factor, row.levelWhereOneTileSpansTheWidth) * s.tileSize;
        // Only the width is compared; the wgs84 bounds are half as high as wide, so the same tile
        // would not match their height.
        EXPECT_NEAR(width, s.maxX - s.minX, 0.01);
    }
    // Built once: every call hands out the same record.
    EXPECT_EQ(&Settings::googleSettings(), &Settings::googleSettings());
}

TEST(Settings, UnitsOfPlaneAndUnknownCodesAreAbsent) {
    EXPECT_EQ(Settings(0, 256, 2, "PLANE").srsUnit, std::nullopt);
    // A well-formed code without a known unit gives an absent value, not an empty string or an
    // error.
    EXPECT_EQ(Settings(0, 256, 2, "EPSG:3395").srsUnit, std::nullopt);
    // The lookup ignores the case of the prefix.
    EXPECT_EQ(Settings(0, 256, 2, "epsg:3826").srsUnit, "m");
    const Settings empty;
    EXPECT_EQ(empty.srsCode, "");
    EXPECT_EQ(empty.tileSize, 0);
}

TEST(GlobalParams, StartWithoutOffsetOrSmoothing) {
    // These are process-wide values, so this holds only as long as tests that change them restore
    // them.
    EXPECT_EQ(GlobalParams::zoomOffset, 0);
    EXPECT_FALSE(GlobalParams::tileSmoothing);
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "TileRange.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {
namespace {

// The city box of the map screen.
const vqmap::Extent kCityBox{121.436, 24.973, 121.645, 25.104};

// Slippy-map tile numbers on the sphere (OpenStreetMap wiki, "Slippy map tilenames"):
// x = (lon + 180) / 360 · 2^z, y = (1 − asinh(tan φ) / π) / 2 · 2^z, whole part.
std::int64_t tileX(double lon, int z) {
    return static_cast<std::int64_t>(std::floor((lon + 180) / 360 * std::ldexp(1, z)));
}
std::int64_t tileY(double lat, int z) {
    const double phi = lat * std::numbers::pi / 180;
    return static_cast<std::int64_t>(
        std::floor((1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * std::ldexp(1, z)));
}

TEST(TileRange, CityBoxAtEachLevelMatchesTheMercatorTileFormulas) {
    std::int64_t boxTotal = 0;
    for (int level = 12; level <= 16; ++level) {
        SCOPED_TRACE(level);
        const std::int64_t west = tileX(kCityBox.minX, level), east = tileX(kCityBox.maxX, level);
        const std::int64_t north = tileY(kCityBox.maxY, level), south = tileY(kCityBox.minY, level);
        const TileRange box = TileRange::ofBox(vqmap::Settings::googleSettings(), kCityBox, level, 0);
        EXPECT_EQ(box.minM, west);
        EXPECT_EQ(box.maxM, east);
        EXPECT_EQ(box.minN, north);
        EXPECT_EQ(box.maxN, south);
        boxTotal += box.count();

        const TileRange withMargin = TileRange::ofBox(vqmap::Settings::googleSettings(), kCityBox, level, 4);
        EXPECT_EQ(withMargin.count(), (east - west + 1 + 8) * (south - north + 1 + 8));
    }
    // The figure the app's tile folder is sized by: 12 + 24 + 77 + 280 + 1053.
    std::int64_t formulaTotal = 0;
    for (int level = 12; level <= 16; ++level) {
        formulaTotal += (tileX(kCityBox.maxX, level) - tileX(kCityBox.minX, level) + 1) *
                        (tileY(kCityBox.minY, level) - tileY(kCityBox.maxY, level) + 1);
    }
    EXPECT_EQ(boxTotal, formulaTotal);
}

TEST(TileRange, EdgesOnTileLinesAndTheLevelBorder) {
    const vqmap::Settings& google = vqmap::Settings::googleSettings();
    struct Row {
        const char* name;
        vqmap::Extent box;
        int level;
        int margin;
        std::int64_t minM, maxM, minN, maxN;
    };
    const Row rows[] = {
        // At level 2 lon -90 and 0 are tile lines, and so is the equator: the box spans exactly
        // column 1 and ends in row 1, not taking in the tiles it only touches.
        {"edges on tile lines", vqmap::Extent{-90, 0, 0, 40}, 2, 0, 1, 1, 1, 1},
        {"margin clipped at the level's corner", vqmap::Extent{-179.9, 80, -179.8, 85}, 3, 4, 0, 4, 0, 4},
        {"margin clipped at the level's far corner", vqmap::Extent{179.8, -85, 179.9, -80}, 3, 2, 5, 7, 5, 7},
        {"the whole world at level 0", vqmap::Extent{-180, -85.05, 180, 85.05}, 0, 1, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TileRange r = TileRange::ofBox(google, row.box, row.level, row.margin);
        EXPECT_EQ(r.minM, row.minM);
        EXPECT_EQ(r.maxM, row.maxM);
        EXPECT_EQ(r.minN, row.minN);
        EXPECT_EQ(r.maxN, row.maxN);
    }
}

TEST(TileRange, BoxOutsideTheTilingIsEmpty) {
    const TileRange r = TileRange::ofBox(vqmap::Settings::googleSettings(), vqmap::Extent{190, 10, 200, 20}, 5, 2);
    EXPECT_EQ(r.count(), 0);
}

}  // namespace
}  // namespace vqmap_bake

/*
 * Checks how the opening view of a tile set is chosen and how it is passed on. StartView is given
 * drawn tiles level by level, measures how much of them stands out from bare land and picks a
 * level at the city's centre. FolderMetadata writes such a centre to metadata.json and TileCenter
 * reads it back. The last test looks at the packs made by the build and expects the folder and the
 * .mbtiles file to name the same centre.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "FolderMetadata.hpp"
#include "StartView.hpp"
#include "TileStyle.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/common/MbTilesLayer.hpp"
#include "vqmap/layers/common/TileCenter.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {
namespace {

// Its midpoint is 121.5405, 25.0385, the centre that the tests below write out as numbers.
const vqmap::Extent kCity{121.436, 24.973, 121.645, 25.104};

// A land tile with `inked` pixels of river colour in its first rows.
std::unique_ptr<vqmap::BitmapData> tileWithInk(int inked) {
    auto tile = std::make_unique<vqmap::BitmapData>(256, 256, false, 0xFF000000u | TileStyle::kLand);
    // Fills single pixels row by row, so the count is exact: 1000 gives three full rows of 256 and
    // 232 pixels of the fourth.
    for (int i = 0; i < inked; ++i) {
        tile->fillRect(vqmap::Rect{static_cast<double>(i % 256), static_cast<double>(i / 256), 1, 1},
                       0xFF000000u | TileStyle::kRiver);
    }
    return tile;
}

TEST(StartView, TheViewIsAPhoneScreenAroundTheCitysCentre) {
    const StartView view(vqmap::Settings::googleSettings(), kCity);
    // The centre 121.5405, 25.0385 lies at pixel (198, 119) of tile (54893, 28057) of level 16
    // (column (lon + 180) / 360 x 2^16, row by the spherical Mercator formula, worked by hand):
    // 240 pixels either side reach one tile across, 400 up and down two tiles.
    EXPECT_TRUE(view.inView(16, 54893, 28057));
    // Across, 198 - 240 = -42 and 198 + 240 = 438 reach one tile to each side. Down, 119 - 400 =
    // -281 and 119 + 400 = 519 reach two tiles each way. This and the next line are opposite
    // corners of the view; the four after them lie one tile outside each edge.
    EXPECT_TRUE(view.inView(16, 54892, 28055));
    EXPECT_TRUE(view.inView(16, 54894, 28059));
    EXPECT_FALSE(view.inView(16, 54891, 28057));
    EXPECT_FALSE(view.inView(16, 54895, 28057));
    EXPECT_FALSE(view.inView(16, 54893, 28054));
    EXPECT_FALSE(view.inView(16, 54893, 28060));
}

TEST(StartView, ChoosesTheDeepestLevelThatKeepsMostOfTheDensestLevelsInk) {
    struct Row {
        const char* name;
        int ink[5];  // inked pixels per tile at levels 12 to 16
        int expected;
    };
    // The rows pin the share a level must keep between 68 and 76 percent of the densest: 680 of
    // 1000 is too little, 610 of 800 is enough. In the third row level 12 falls short with 300 of
    // 800, yet deeper levels still qualify. On bare land all levels tie at zero and the deepest
    // wins.
    const Row rows[] = {
        {"schematic data thinning out", {1000, 680, 350, 50, 0}, 12},
        {"street tiles dense at every level", {900, 950, 1000, 980, 990}, 16},
        {"densest in the middle", {300, 600, 800, 610, 100}, 15},
        {"bare land everywhere", {0, 0, 0, 0, 0}, 16},
    };
    for (const Row& row : rows) {
        // A new view for each row, because the ink of added tiles builds up in it.
        StartView view(vqmap::Settings::googleSettings(), kCity);
        for (int level = 12; level <= 16; ++level) view.addTile(level, *tileWithInk(row.ink[level - 12]));
        const auto chosen = view.choose();
        ASSERT_TRUE(chosen) << row.name;
        EXPECT_EQ(chosen->level, row.expected) << row.name;
        EXPECT_DOUBLE_EQ(chosen->longitude, (121.436 + 121.645) / 2) << row.name;
    }
    // A view that was given no tiles has no answer, unlike one given bare tiles, which still
    // chooses a level.
    EXPECT_FALSE(StartView(vqmap::Settings::googleSettings(), kCity).choose()) << "nothing drawn";
}

TEST(StartView, InkIsWhatStandsOutFromTheLand) {
    // If the grid or the halos counted as ink, a nearly empty tile could pass for a well filled
    // one and draw the choice to the wrong level.
    EXPECT_FALSE(StartView::isInk(0xFF000000u | TileStyle::kLand));
    EXPECT_FALSE(StartView::isInk(0xFF000000u | TileStyle::kGrid)) << "the faint grid tells nothing";
    EXPECT_FALSE(StartView::isInk(0xFFFFFFFFu)) << "label halos";
    EXPECT_TRUE(StartView::isInk(0xFF000000u | TileStyle::kText));
    EXPECT_TRUE(StartView::isInk(0xFF000000u | TileStyle::kRiver));
}

TEST(FolderMetadata, WritesTheMbTilesRowsThatTheTileCenterReaderReadsBack) {
    const vqmap::test::TempFolder folder;
    const FolderMetadata metadata{"osm", kCity, 12, 16, vqmap::TileCenter{121.5405, 25.0385, 12}};
    std::string error;
    ASSERT_TRUE(metadata.write(folder.str(), error)) << error;
    const std::string json = vqmap::test::TempFolder::readBytes(folder / "metadata.json");
    // The values are JSON strings with comma-separated numbers in their short form, longitude
    // before latitude and the level last.
    EXPECT_NE(json.find(R"("center": "121.5405,25.0385,12")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("bounds": "121.436,24.973,121.645,25.104")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("minzoom": "12")"), std::string::npos) << json;
    const auto center = vqmap::TileCenter::readFromFolder(folder.path());
    ASSERT_TRUE(center);
    EXPECT_EQ(center->level, 12);
    // Compared exactly, not approximately: the text in the file must give back the same double.
    EXPECT_EQ(center->latitude, 25.0385);
}

}  // namespace
}  // namespace vqmap_bake

namespace vqmap_bake {
namespace {

class EmbeddedPacks : public vqmap::test::VirtualTimeFixture {};

// The build's baked folder and its .mbtiles (vqmap-seed --from-folder keeps the folder's centre)
// both name the city's centre at level 12, where the open data reads best.
TEST_F(EmbeddedPacks, NameTheCitysCentreAtLevel12) {
    const auto folder = vqmap::TileCenter::readFromFolder(VQMAP_DEFAULT_TILES);
    ASSERT_TRUE(folder) << "no metadata.json with a center in " << VQMAP_DEFAULT_TILES;
    EXPECT_EQ(folder->level, 12);
    // The midpoint of the same box as kCity, so changing the city's box means changing these
    // numbers and baking the packs again.
    EXPECT_DOUBLE_EQ(folder->longitude, (121.436 + 121.645) / 2);
    EXPECT_DOUBLE_EQ(folder->latitude, (24.973 + 25.104) / 2);
    const auto file = vqmap::MbTilesLayer::overFile("T", VQMAP_DEFAULT_MBTILES)->getCenter();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->level, 12);
    EXPECT_DOUBLE_EQ(file->longitude, folder->longitude);
}

}  // namespace
}  // namespace vqmap_bake

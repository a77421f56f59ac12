/*
 * Checks the layer that reads tiles from a folder on disk. The fixture writes a whole level of
 * coloured tiles, which the first test shows on a stage, so a mixed-up column or row gives a wrong
 * colour. The second test compares only addresses and needs no image at the one it asks for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TileTestSupport.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {
namespace {

class OpenStreetLocalLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        folder_ = temp_.path();
        for (int m = 0; m < 8; ++m) {
            for (int n = 0; n < 8; ++n) {
                // Level 3 has 8 by 8 tiles, laid out as level/column/row.png below osm.
                const auto dir = folder_ / "osm" / "3" / std::to_string(m);
                std::filesystem::create_directories(dir);
                std::ofstream(dir / (std::to_string(n) + ".png"), std::ios::binary)
                    << test::solidPng(test::cellColour(m, n), 256);
            }
        }
    }
    test::TempFolder temp_;  // one per test and process: ctest runs tests side by side
    std::filesystem::path folder_;
};

TEST_F(OpenStreetLocalLayerTest, TilesOfALocalFolderAppearInTheirPlacesOnStage) {
    // The blank after the folder must not reach the tile paths, or no file would be found.
    OptionRecord options{{"url", folder_.string() + " "}, {"layers", "osm"}};
    test::expectCellsInPlace(scheduler_, std::make_shared<OpenStreetLocalLayer>("OSML", &options));
}

TEST_F(OpenStreetLocalLayerTest, OverFolderAddressesTilesInsideTheFolderItself) {
    Cell cell;
    cell.level = 16;
    cell.m = 54897;
    cell.n = 28053;
    const std::string expected = (folder_ / "osm").string() + "/16/54897/28053.png";
    // A trailing slash and a detour through x, which is never created, must give the same address.
    for (const auto& given : {folder_ / "osm", folder_ / "osm" / "", folder_ / "x" / ".." / "osm"}) {
        auto layer = OpenStreetLocalLayer::overFolder("OSML", given);
        EXPECT_EQ(layer->getTileUrl(cell), expected) << given;
        EXPECT_TRUE(layer->isBasis());
    }
}

}  // namespace
}  // namespace vqmap

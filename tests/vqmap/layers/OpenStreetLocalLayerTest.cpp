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
#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {
namespace {

// A colour per cell, so that a wrong tile in a place shows.
unsigned colourOf(int m, int n) {
    return 0x102030u + static_cast<unsigned>(m) * 0x200000u + static_cast<unsigned>(n) * 0x2000u;
}

class OpenStreetLocalLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        folder_ = temp_.path();
        for (int m = 0; m < 8; ++m) {
            for (int n = 0; n < 8; ++n) {
                const auto dir = folder_ / "osm" / "3" / std::to_string(m);
                std::filesystem::create_directories(dir);
                std::ofstream(dir / (std::to_string(n) + ".png"), std::ios::binary)
                    << test::solidPng(colourOf(m, n), 256);
            }
        }
    }
    test::TempFolder temp_;  // one per test and process: ctest runs tests side by side
    std::filesystem::path folder_;
};

TEST_F(OpenStreetLocalLayerTest, TilesOfALocalFolderAppearInTheirPlacesOnStage) {
    Stage stage(512, 512);
    auto space = std::make_shared<Space>(test::mercatorSettings());
    auto root = stage.addChild(std::make_shared<LayerManager>(space));
    root->setPosition(256, 256);  // the root's origin is the view's centre
    OptionRecord options{{"url", folder_.string() + " "}, {"layers", "osm"}};
    auto layer = root->add(std::make_shared<OpenStreetLocalLayer>("OSML", &options));
    root->setScreen(512, 512);
    root->setCenter(Coord{0, 0}, 3);  // the centre of the bounds: the corner of cells 3 and 4
    TileGrid& grid = layer->getActive();
    ASSERT_EQ(grid.numTiles(), 9u);

    scheduler_.advance(100);
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        for (std::size_t i = 0; i < grid.numTiles(); ++i) {
            if (grid.getTileAt(i)->getStatus() != Tile::TWEENING) return false;
        }
        return true;
    }));
    scheduler_.advance(400);

    const auto picture = stage.renderToBitmap();
    struct Probe {
        int x, y, m, n;
    } probes[] = {{128, 128, 3, 3}, {384, 128, 4, 3}, {128, 384, 3, 4}, {384, 384, 4, 4}, {2, 509, 3, 4}};
    for (const Probe& p : probes) {
        EXPECT_EQ(picture->getPixel32(p.x, p.y) & 0xFFFFFF, colourOf(p.m, p.n)) << "at " << p.x << "," << p.y;
    }
}

TEST_F(OpenStreetLocalLayerTest, OverFolderAddressesTilesInsideTheFolderItself) {
    Cell cell;
    cell.level = 16;
    cell.m = 54897;
    cell.n = 28053;
    const std::string expected = (folder_ / "osm").string() + "/16/54897/28053.png";
    for (const auto& given : {folder_ / "osm", folder_ / "osm" / "", folder_ / "x" / ".." / "osm"}) {
        auto layer = OpenStreetLocalLayer::overFolder("OSML", given);
        EXPECT_EQ(layer->getTileUrl(cell), expected) << given;
        EXPECT_TRUE(layer->isBasis());
    }
}

}  // namespace
}  // namespace vqmap

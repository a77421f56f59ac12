// The vector tile layer on virtual time: jobs run inline at the scheduler's next turn, file and
// loopback reads finish on Qt's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MbTilesFile.hpp"
#include "TileTestSupport.hpp"
#include "VectorTileBytes.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace vqmap {
namespace {

std::shared_ptr<const StyleDocument> style() {
    return std::make_shared<const StyleDocument>(*StyleReader::read(test::landStyle()).document);
}

class VectorMapLayerTest : public test::VirtualTimeFixture {
protected:
    // A folder of the level-2 tiles, each the land band [left, right) of its tile.
    std::string folderOfLevel2(std::int32_t left = 0, std::int32_t right = 4096) {
        for (int x = 0; x < 4; ++x) {
            std::filesystem::create_directories(temp_.path() / "2" / std::to_string(x));
            for (int y = 0; y < 4; ++y)
                test::TempFolder::writeText(temp_ / ("2/" + std::to_string(x) + "/" + std::to_string(y) + ".pbf"),
                                            test::landTile(left, right));
        }
        return temp_.str();
    }

    // The layer over the source on a 512 x 512 stage centred on (0, 0) at the level.
    std::shared_ptr<VectorMapLayer> show(const std::string& source, double level, double ratio = 1) {
        stage_.setDevicePixelRatio(ratio);
        root_ = stage_.addChild(std::make_shared<LayerManager>(std::make_shared<Space>(test::mercatorSettings())));
        root_->setPosition(256, 256);
        auto layer = root_->add(VectorMapLayer::over("V", source, style()));
        root_->setScreen(512, 512);
        root_->setCenter(Coord{0, 0}, level);
        return layer;
    }

    // The queued loads started (five per 100 ms), and every read finished (their draws now wait
    // for the scheduler).
    void fetch() {
        scheduler_.advance(100);
        scheduler_.advance(100);
        for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    }

    // Until no tile is queued or loading, then past the fade.
    void settle(const VectorMapLayer& layer) {
        scheduler_.advance(100);
        ASSERT_TRUE(test::pumpEventsUntil([&] {
            scheduler_.advance(10);
            for (std::size_t i = 0; i < layer.getActive().numTiles(); ++i) {
                const std::int32_t status = layer.getActive().getTileAt(i)->getStatus();
                if (status == Tile::QUEUE || status == Tile::LOADING) return false;
            }
            return true;
        }));
        scheduler_.advance(400);
    }

    test::TempFolder temp_;
    Stage stage_{512, 512};
    std::shared_ptr<LayerManager> root_;
};

TEST_F(VectorMapLayerTest, CellsAreDrawnByJobsAndFadeInLikeRasterTiles) {
    auto layer = show(folderOfLevel2(), 2);
    TileGrid& grid = layer->getActive();
    ASSERT_EQ(grid.numTiles(), 9u);
    fetch();
    for (std::size_t i = 0; i < grid.numTiles(); ++i)
        EXPECT_EQ(grid.getTileAt(i)->getStatus(), Tile::LOADING) << "read, but not drawn before the job runs";
    scheduler_.advance(1);
    for (std::size_t i = 0; i < grid.numTiles(); ++i) {
        EXPECT_EQ(grid.getTileAt(i)->getStatus(), Tile::TWEENING);
        ASSERT_TRUE(grid.getTileAt(i)->getBitmapData());
        EXPECT_EQ(grid.getTileAt(i)->getBitmapData()->getWidth(), 256);
    }
    scheduler_.advance(400);
    EXPECT_EQ(stage_.renderToBitmap()->getPixel32(100, 400), test::kLandArgb);
}

// Writers of vector packs leave out tiles with no features: such a cell is drawn empty, not left
// as a hole in the map; bytes that are no tile still fail.
TEST_F(VectorMapLayerTest, ATileTheSourceLacksIsDrawnEmptyAndADamagedOneFails) {
    const std::string folder = folderOfLevel2();
    std::filesystem::remove(temp_.path() / "2" / "1" / "1.pbf");
    test::TempFolder::writeText(temp_ / "2/2/1.pbf", "no tile");
    auto layer = show(folder, 2);
    settle(*layer);
    const TileGrid& grid = layer->getActive();
    for (const auto& [name, drawn] : {std::pair{"the missing tile", true}, std::pair{"the damaged tile", false}}) {
        SCOPED_TRACE(name);
        const Tile* tile = grid.getTile(std::to_string(Cell::makeId(2, drawn ? 1 : 2, 1)));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->isVisible(), drawn);
        EXPECT_EQ(tile->getBitmapData() != nullptr, drawn);
    }
}

TEST_F(VectorMapLayerTest, CellsThatLeaveTheViewBeforeTheirDrawGetNoPicture) {
    auto layer = show(folderOfLevel2(), 2);
    std::vector<std::shared_ptr<Tile>> tiles;
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i) tiles.push_back(layer->getActive().getTileAt(i));
    fetch();
    root_->setCenter(Coord{0, 0}, 1);  // a level the folder does not start at: no new tiles
    scheduler_.advance(10);
    for (const auto& tile : tiles) {
        EXPECT_EQ(tile->getStatus(), Tile::PENDING);
        EXPECT_FALSE(tile->getBitmapData()) << "a cancelled draw is never delivered";
    }
}

// The folder ends at level 2; level 4 shows each level-2 tile as 4 x 4 cells. Land covers the left
// half of every tile, so of the two columns in view, 7 (the last quarter of tile 1) has none and
// 8 (the first quarter of tile 2) is all land.
TEST_F(VectorMapLayerTest, PastTheLastLevelACellIsDrawnFromItsAncestorsGeometry) {
    auto layer = show(folderOfLevel2(0, 2048), 4);
    settle(*layer);
    std::vector<std::string> asked;
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i)
        asked.push_back(layer->getActive().getTileAt(i)->getRequestedUrl());
    EXPECT_NE(std::find(asked.begin(), asked.end(), temp_ / "2/2/1.pbf#4/2/0/3"), asked.end());
    const auto picture = stage_.renderToBitmap();
    EXPECT_EQ(picture->getPixel32(384, 128), test::kLandArgb) << "column 8";
    EXPECT_EQ(picture->getPixel32(128, 128) & 0xFFFFFF, 0xFFFFFFu) << "column 7: the stage's white";
}

// Cells that share an ancestor decode it once: a column entering the view after the files are gone
// is still drawn, from the tile decoded for its neighbours.
TEST_F(VectorMapLayerTest, CellsOfOneAncestorFetchAndDecodeItOnce) {
    auto layer = show(folderOfLevel2(2048, 4096), 4);  // land on the right half of each tile
    settle(*layer);
    std::filesystem::remove_all(temp_.path() / "2");
    root_->doMove(-512, 0);  // columns 10 and 11 enter, the right half of tile 2 (8 and 9 were in view)
    settle(*layer);
    EXPECT_EQ(stage_.renderToBitmap()->getPixel32(384, 128), test::kLandArgb);
}

TEST_F(VectorMapLayerTest, AtRatioTwoCellsAreDrawnAtTwiceTheirPixelsAndAgainWhenTheRatioChanges) {
    auto layer = show(folderOfLevel2(), 2, 2);
    settle(*layer);
    EXPECT_EQ(layer->getActive().getTileAt(0)->getBitmapData()->getWidth(), 512);
    stage_.setDevicePixelRatio(1);
    settle(*layer);
    ASSERT_EQ(layer->getActive().numTiles(), 9u);
    EXPECT_EQ(layer->getActive().getTileAt(0)->getBitmapData()->getWidth(), 256);
}

TEST_F(VectorMapLayerTest, TheStylesWarningsGoOnceToTheMessageChannel) {
    std::vector<std::string> heard;
    const ListenerKey key(this, 1);
    DebugSignal::getInstance().onMessage.add(key, [&](const std::string& kind, const std::string& text) {
        if (kind == "VectorMapLayer") heard.push_back(text);
    });
    show(folderOfLevel2(), 2);
    DebugSignal::getInstance().onMessage.remove(key);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("fill-pattern"), std::string::npos) << heard[0];
}

// A tile the decoder had to skip parts of says so when it is decoded, naming the tile.
TEST_F(VectorMapLayerTest, WhatADecodeSkippedGoesToTheMessageChannel) {
    const std::string folder = folderOfLevel2();
    std::string feature, layer, tile;
    protozero::pbf_writer(feature).add_uint64(1, 7);  // no geometry
    {
        protozero::pbf_writer writer(layer);
        writer.add_uint32(15, 2);
        writer.add_string(1, "land");
        writer.add_message(2, feature);
        writer.add_uint32(5, 4096);
    }
    protozero::pbf_writer(tile).add_message(3, layer);
    test::TempFolder::writeText(temp_ / "2/1/1.pbf", tile);
    std::vector<std::string> heard;
    const ListenerKey key(this, 1);
    DebugSignal::getInstance().onMessage.add(key, [&](const std::string& kind, const std::string& text) {
        if (kind == "VectorMapLayer" && text.rfind("tile ", 0) == 0) heard.push_back(text);
    });
    auto shown = show(folder, 2);
    settle(*shown);
    DebugSignal::getInstance().onMessage.remove(key);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("2/1/1.pbf"), std::string::npos) << heard[0];
    EXPECT_NE(heard[0].find("no geometry"), std::string::npos) << heard[0];
}

// The same land from each kind of source: an .mbtiles file of gzip blobs (rows stored from the
// south), a folder, and a loopback server behind an address template.
TEST_F(VectorMapLayerTest, EachKindOfSourceDrawsItsTiles) {
    {
        test::MbTilesFile file(temp_ / "v.mbtiles");
        file.meta("format", "pbf");
        file.meta("maxzoom", "2");
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) file.put(2, x, y, test::gzipped(test::landTile(0, y == 2 ? 4096 : 0)));
        }
    }
    test::LoopbackServer server;
    server.server().Get(R"(/t/2/(\d)/(\d)\.pbf)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(test::gzipped(test::landTile(0, req.matches[2] == "2" ? 4096 : 0)), "application/x-protobuf");
    });
    std::filesystem::create_directories(temp_.path() / "f");
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            std::filesystem::create_directories(temp_.path() / "f/2" / std::to_string(x));
            test::TempFolder::writeText(temp_ / ("f/2/" + std::to_string(x) + "/" + std::to_string(y) + ".mvt.gz"),
                                        test::gzipped(test::landTile(0, y == 2 ? 4096 : 0)));
        }
    }
    const std::string sources[] = {temp_ / "v.mbtiles", temp_ / "f", server.url("/t/{z}/{x}/{y}.pbf")};
    for (const std::string& source : sources) {
        auto layer = show(source, 2);
        settle(*layer);
        const auto picture = stage_.renderToBitmap();
        EXPECT_EQ(picture->getPixel32(100, 400), test::kLandArgb) << source << ": row 2 is land";
        EXPECT_EQ(picture->getPixel32(100, 100) & 0xFFFFFF, 0xFFFFFFu) << source << ": row 1 is not";
        stage_.removeChild(root_.get());
    }
}

// A server that fails once with 503 is asked again after the retry's wait, as for raster tiles.
TEST_F(VectorMapLayerTest, ATileThatFailedForAWhileIsAskedAgain) {
    Tile::setRetry(TileRetry{.maxRetries = 3, .firstDelayMs = 1000, .factor = 2, .maxDelayMs = 30000, .jitter = 0});
    const struct Restore {
        ~Restore() { Tile::setRetry(TileRetry::none()); }
    } restore;
    test::LoopbackServer server;
    std::atomic<int> asked{0};
    server.server().Get(R"(/t/2/(\d)/(\d)\.pbf)", [&](const httplib::Request&, httplib::Response& res) {
        if (asked++ == 0) {
            res.status = 503;
            return;
        }
        res.set_content(test::landTile(), "application/x-protobuf");
    });
    auto layer = show(server.url("/t/{z}/{x}/{y}.pbf"), 2);
    settle(*layer);
    EXPECT_EQ(asked.load(), 10) << "nine tiles, one of them twice";
    EXPECT_EQ(stage_.renderToBitmap()->getPixel32(100, 400), test::kLandArgb);
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i)
        EXPECT_TRUE(layer->getActive().getTileAt(i)->getBitmapData()) << i;
}

}  // namespace
}  // namespace vqmap

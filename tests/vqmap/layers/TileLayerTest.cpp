/*
 * Checks TileLayer inside a LayerManager: where tiles are drawn, which addresses they ask for, and
 * what becomes of grids and tiles through moves, zooms and removal. The manager is driven as a
 * user would drive it, with start, do and stop calls, and IdSource records which cell each address
 * was made for, so a tile can be traced back to its cell by name. Timers run on the virtual clock
 * while image replies come through the event loop, so tests that wait for loads advance the one
 * and pump the other. A layer with "basis" keeps its old grid for a while after a zoom; one
 * without it reuses its single grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

// Taipei 101 in spherical Mercator (x = R lon, y = R ln tan(pi/4 + lat/2), R = 6378137).
const Coord kTaipei101{13532498.238538906, 2879921.3364134445};

// A source whose address is base + "/" + the cell's id; it remembers where each id sits.
class IdSource : public TileLayer {
public:
    IdSource(std::string id, OptionRecord* options, std::string base)
        : TileLayer(std::move(id), options), base_(std::move(base)) {}
    // Entries are never erased when a cell leaves, so the size of cells counts the distinct ids
    // asked for since it was last cleared. wrapUrl() comes last so that options such as the proxy
    // apply to the whole address.
    std::string getTileUrl(const Cell& cell) override {
        cells[cell.id] = {cell.m, cell.n, cell.level};
        return wrapUrl(base_ + "/" + cell.id);
    }
    struct Seen {
        std::int32_t m, n, level;
    };
    std::map<std::string, Seen> cells;

    std::int32_t levelOf(std::size_t tileIndex) const {
        // Finds the level through the tile's name, which is its cell's id; at() throws for a tile
        // whose address was never asked for here.
        return cells.at(getActive().getTileAt(tileIndex)->getName()).level;
    }

private:
    std::string base_;
};

class TileLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // The zoom offset is global, so a test that changes it would shift the tile levels of
        // later tests if TearDown() did not put it back.
        savedOffset_ = GlobalParams::zoomOffset;
        DebugSignal::addListener(this, &TileLayerTest::onMessage);
    }
    void TearDown() override {
        // The listener is registered with a pointer to this fixture and has to go before the
        // fixture does.
        DebugSignal::removeListener(this, &TileLayerTest::onMessage);
        GlobalParams::zoomOffset = savedOffset_;
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) {
        if (kind == "TileLayer") tileMessages_.push_back(text);
    }

    // A 480 x 800 view over Taipei with a layer of the given options at the level.
    std::shared_ptr<IdSource> makeView(OptionRecord* options, double level,
                                       const std::string& base = "/nonexistent-vqmap-folder") {
        space_ = std::make_shared<Space>(Settings::googleSettings());
        root_ = std::make_shared<LayerManager>(space_);
        auto layer = root_->add(std::make_shared<IdSource>("tiles", options, base));
        root_->setScreen(480, 800);
        // Both records are cleared after the layer is added and the screen set, so they hold only
        // what centring the view, and whatever the test does next, brings about.
        tileMessages_.clear();
        layer->cells.clear();
        root_->setCenter(kTaipei101, level);
        return layer;
    }

    // Every tile of the active grid is drawn where its cell lies on screen: the cell's corner
    // in screen pixels from the centre, (m - centerM, n - centerN) x tileSize x tileScale.
    void expectTilesOnTheirCells(IdSource& layer, const char* when) {
        const double scaled = space_->getTileSize() * space_->getTileScale();
        TileGrid& grid = layer.getActive();
        // Without tiles the loop would check nothing and pass.
        ASSERT_GT(grid.numTiles(), 0u) << when;
        for (std::size_t i = 0; i < grid.numTiles(); ++i) {
            const Tile& tile = *grid.getTileAt(i);
            const auto [m, n, level] = layer.cells.at(tile.getName());
            // The tile's own corner is carried through the scale and position of its grid and the
            // parents above it, so an error in any of them shows up here. root_ is not given a
            // position in these tests, which is why the result counts from the centre of the view.
            const Point drawn = tile.localToGlobal(Point{0, 0});
            EXPECT_NEAR(drawn.x, (m - space_->getCenterM()) * scaled, 2.0) << when << ", cell " << m << "," << n;
            EXPECT_NEAR(drawn.y, (n - space_->getCenterN()) * scaled, 2.0) << when << ", cell " << m << "," << n;
        }
    }

    double savedOffset_ = 0;
    std::shared_ptr<Space> space_;
    std::shared_ptr<LayerManager> root_;
    std::vector<std::string> tileMessages_;
};

TEST_F(TileLayerTest, TilesSitOnTheirCellsAtAFractionalLevelAndAfterMoves) {
    // Set before the view is made, because the offset takes part in choosing the tile level. Level
    // 15.6 then uses tiles of level 15 enlarged by 2^0.6, about 1.516, so a 256-pixel cell covers
    // about 388 screen pixels.
    GlobalParams::zoomOffset = 0.2;
    auto layer = makeView(nullptr, 15.6);
    ASSERT_EQ(space_->getTileLevel(), 15);
    ASSERT_NEAR(space_->getTileScale(), std::pow(2, 0.6), 1e-12);
    EXPECT_NEAR(layer->getActive().getScaleX(), space_->getTileScale(), 1e-12);
    expectTilesOnTheirCells(*layer, "after centring");
    root_->doMove(37.5, -11);
    expectTilesOnTheirCells(*layer, "after a small move");
    // Together 900 pixels across and 570 down, each more than one cell of about 388 pixels, so new
    // cells have to come in along both axes.
    for (int i = 0; i < 6; ++i) root_->doMove(-150, 95);
    expectTilesOnTheirCells(*layer, "after moves that brought in new cells");
}

TEST_F(TileLayerTest, EveryCreatedTileIsAnnouncedWithItsAddress) {
    OptionRecord options{{"proxy", "http://proxy/p"}};
    auto layer = makeView(&options, 16);
    const std::size_t tiles = layer->getActive().numTiles();
    ASSERT_EQ(tileMessages_.size(), tiles);
    const std::string firstId = layer->getActive().getTileAt(0)->getName();
    // The proxy gets the address as an encoded parameter, each slash as %2F; the message therefore
    // carries the final address and not the one IdSource put together.
    EXPECT_EQ(tileMessages_[0], "http://proxy/p?url=%2Fnonexistent-vqmap-folder%2F" + firstId);
    root_->doMove(-300, 0);  // one or two columns leave, as many enter
    EXPECT_GT(tileMessages_.size(), tiles);
    // The move goes one way only, so no cell comes back under an id already recorded, and the
    // growth of cells equals the number of tiles created.
    EXPECT_EQ(tileMessages_.size() - tiles, layer->cells.size() - tiles) << "one message per created tile";
}

TEST_F(TileLayerTest, BaseMapKeepsItsStretchedOldGridUnderTheNewOneForFiveSeconds) {
    OptionRecord options{{"basis", true}};
    auto layer = makeView(&options, 16);
    TileGrid* first = &layer->getActive();
    const std::size_t oldTiles = first->numTiles();
    const Point stagePoint{0, 0};

    root_->startZoom();
    // Starting a zoom cancels loads still waiting in the queue.
    for (std::size_t i = 0; i < first->numTiles(); ++i) EXPECT_EQ(first->getTileAt(i)->getStatus(), Tile::PENDING);
    // From level 16 to 16.5: the existing grid is stretched by 2^0.5, while the grid made when the
    // zoom stops uses tiles of level 17.
    root_->doZoom(stagePoint, 0.5);
    root_->stopZoom();
    auto grids = layer->getGrids();
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].get(), first) << "the old grid below";
    EXPECT_EQ(grids[1].get(), &layer->getActive()) << "the new one on top";
    EXPECT_NEAR(first->getScaleX(), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(first->numTiles(), oldTiles);
    EXPECT_NEAR(layer->getActive().getScaleX(), space_->getTileScale(), 1e-12);
    EXPECT_EQ(layer->getActive().getPool().getNodeLimit(), space_->getSpanM() * space_->getSpanN());
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i) EXPECT_EQ(layer->levelOf(i), 17);

    // The first grid was retired at 0 ms and the second zoom ends at 2000 ms, so two old grids
    // with different deadlines overlap from here on.
    scheduler_.advance(2000);
    TileGrid* second = &layer->getActive();
    const double secondScale = second->getScaleX();
    root_->startZoom();
    root_->doZoom(stagePoint, 0.2);
    EXPECT_NEAR(first->getScaleX(), std::sqrt(2.0) * std::pow(2, 0.2), 1e-12) << "a second zoom stretches both";
    EXPECT_NEAR(second->getScaleX(), secondScale * std::pow(2, 0.2), 1e-12);
    // A move in the middle of a zoom must not start a new grid; only stopZoom() does.
    root_->doMove(10, 0);
    EXPECT_EQ(layer->getGrids().size(), 2u);
    root_->stopZoom();
    EXPECT_EQ(layer->getGrids().size(), 3u);

    // The clock goes from 2000 to 4999 and then to 5000 ms, when the first grid is due. The second
    // was retired at 2000 ms and so leaves at 7000 ms, after the last advance.
    scheduler_.advance(2999);
    EXPECT_EQ(layer->getGrids().size(), 3u);
    scheduler_.advance(1);
    ASSERT_EQ(layer->getGrids().size(), 2u) << "the first old grid left 5000 ms after its zoom";
    EXPECT_EQ(layer->getGrids()[0].get(), second);
    scheduler_.advance(2000);
    EXPECT_EQ(layer->getGrids().size(), 1u);
}

TEST_F(TileLayerTest, OtherLayersDropTheirTilesAtOnceWhenAZoomEnds) {
    auto layer = makeView(nullptr, 16);
    // Kept to show that the same grid object is refilled and not replaced.
    TileGrid* grid = &layer->getActive();
    root_->startZoom();
    root_->doZoom(Point{0, 0}, 0.6);
    EXPECT_NEAR(grid->getScaleX(), std::pow(2, 0.6), 1e-12);
    root_->stopZoom();
    ASSERT_EQ(layer->getGrids().size(), 1u);
    EXPECT_EQ(&layer->getActive(), grid);
    ASSERT_GT(grid->numTiles(), 0u);
    for (std::size_t i = 0; i < grid->numTiles(); ++i)
        EXPECT_EQ(layer->levelOf(i), 17) << "no tile of level 16 is left";
    // The shift and stretch given to the grid during the zoom are undone when it is refilled;
    // tiles of the new level would otherwise be drawn off their cells.
    EXPECT_EQ(grid->getX(), 0);
    EXPECT_NEAR(grid->getScaleX(), space_->getTileScale(), 1e-12);
}

TEST_F(TileLayerTest, FailedTileStaysBlankAndIsAskedAgainWhenItsCellComesBack) {
    test::TileServer server;
    auto layer = makeView(nullptr, 16, server.url("/missing"));
    const std::string centreId = layer->getActive().getTileAt(0)->getName();  // centre first
    const std::string path = "/missing/" + centreId;
    for (int i = 0; i < 5; ++i) scheduler_.advance(100);
    // Waits for the request to arrive and also for the tile to return to PENDING, the state in
    // which a failed load leaves it. The request count alone could be reached while the reply is
    // still on its way.
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        const Tile* tile = layer->getActive().getTile(centreId);
        return server.requests(path) == 1 && tile && tile->getStatus() == Tile::PENDING;
    }));
    EXPECT_FALSE(layer->getActive().getTile(centreId)->isVisible());

    // 2048 pixels is far more than the 480-pixel width of the view, so the centre cell is sure to
    // leave. Moving back by the same amount creates it again under the same id.
    root_->doMove(-256 * 8, 0);
    EXPECT_EQ(layer->getActive().getTile(centreId), nullptr) << "its cell left the view";
    root_->doMove(256 * 8, 0);
    ASSERT_NE(layer->getActive().getTile(centreId), nullptr);
    for (int i = 0; i < 10; ++i) scheduler_.advance(100);
    // A second request shows that the earlier failure is not remembered against the address.
    EXPECT_TRUE(test::pumpEventsUntil([&] { return server.requests(path) == 2; }));
}

// A source serving 512-pixel images for 256-pixel cells drew each image over three neighbours.
TEST_F(TileLayerTest, ImagesOfAnotherSizeAreDrawnIntoTheirCellsOnly) {
    test::TileServer server;
    auto layer = makeView(nullptr, 16, server.url("/sized/512x512"));
    TileGrid& grid = layer->getActive();
    const std::size_t tiles = grid.numTiles();
    // One step of 100 ms for every five tiles, rounded up: 12 tiles give three steps. That lets
    // the queued loads start before the wait below, which looks only for tiles still LOADING.
    for (std::size_t i = 0; i * 5 < tiles; ++i) scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        for (std::size_t i = 0; i < grid.numTiles(); ++i) {
            if (grid.getTileAt(i)->getStatus() == Tile::LOADING) return false;
        }
        return true;
    }));
    for (std::size_t i = 0; i < grid.numTiles(); ++i) {
        const Tile& tile = *grid.getTileAt(i);
        ASSERT_TRUE(tile.getBitmapData()) << "tile " << i;
        // Measured in the grid's own coordinates, where a cell is one tile size wide whatever the
        // grid's scale, so the 512-pixel image has to come out at exactly that size.
        const Rect bounds = tile.getBounds(&grid);
        EXPECT_EQ(bounds.x, tile.getX()) << "tile " << i;
        EXPECT_EQ(bounds.y, tile.getY()) << "tile " << i;
        EXPECT_EQ(bounds.width, space_->getTileSize()) << "tile " << i;
        EXPECT_EQ(bounds.height, space_->getTileSize()) << "tile " << i;
    }
}

TEST_F(TileLayerTest, DestroyedLayerLetsGoOfItsTilesAndOldGrids) {
    OptionRecord options{{"basis", true}};
    auto layer = makeView(&options, 16);
    root_->startZoom();
    root_->doZoom(Point{0, 0}, 0.5);
    root_->stopZoom();
    ASSERT_EQ(layer->getGrids().size(), 2u);
    // The test still holds the layer, so its state can be read after removal: the old grid is gone
    // at once, without its five seconds, and the active one is empty.
    root_->remove(layer);
    EXPECT_EQ(layer->getGrids().size(), 1u);
    EXPECT_EQ(layer->getActive().numTiles(), 0u);
    scheduler_.advance(1000);
    // The throttler is shared by the whole process, so a load left queued by either grid would
    // still be counted here.
    EXPECT_EQ(Throttler::getInstance().getLength(), 0u) << "no load of theirs is left to start";
}

// Zooms in a row leave grids behind for five seconds; what they held comes back for the grids
// after them, so a layer keeps one pool of tiles instead of making one per zoom.
TEST_F(TileLayerTest, GridsOfALayerShareOnePoolThatAnOldGridRefillsWhenItLeaves) {
    OptionRecord options{{"basis", true}};
    auto layer = makeView(&options, 16);
    const auto zoomBy = [&](double delta) {
        root_->startZoom();
        root_->doZoom(Point{0, 0}, delta);
        root_->stopZoom();
    };
    // Addresses only, used for identity: they show later whether the third grid got the very tiles
    // of the first.
    std::vector<const Tile*> firstTiles;
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i)
        firstTiles.push_back(layer->getActive().getTileAt(i).get());
    const std::int32_t limit = layer->getActive().getPool().getNodeLimit();
    ASSERT_EQ(limit, space_->getSpanM() * space_->getSpanN());

    // A step of one whole level leaves the tile scale as it was, so the same number of cells fills
    // the screen and the pool needs no new size.
    zoomBy(1);
    EXPECT_EQ(layer->getActive().getPool().getNodeLimit(), limit) << "a whole level keeps the pool";
    scheduler_.advance(TileGrid::UNLOAD_DELAY);
    ASSERT_EQ(layer->getGrids().size(), 1u);
    EXPECT_EQ(layer->getActive().getPool().getNodeCount(),
              std::min<std::int32_t>(limit, std::int32_t(firstTiles.size())))
        << "the first grid's tiles came back";

    // By now the first grid's tiles are back in the pool, and the third grid is built from them
    // while the second still holds its own.
    zoomBy(-1);
    TileGrid& third = layer->getActive();
    EXPECT_EQ(third.getFreshTiles(), 0u) << "every tile of the third grid came from the pool";
    for (std::size_t i = 0; i < third.numTiles(); ++i) {
        const Tile* tile = third.getTileAt(i).get();
        EXPECT_NE(std::find(firstTiles.begin(), firstTiles.end(), tile), firstTiles.end());
    }
}

TEST_F(TileLayerTest, TilesHaveCrispEdgesOnlyWhileTheLayerZooms) {
    OptionRecord options{{"basis", true}};
    auto layer = makeView(&options, 16);
    // Returns the crisp tiles and all tiles over the old and the active grids alike, so that
    // "none" and "every one" can both be told from an empty layer.
    const auto crispTiles = [&] {
        std::size_t crisp = 0, all = 0;
        for (const auto& grid : layer->getGrids()) {
            for (std::size_t i = 0; i < grid->numTiles(); ++i, ++all) crisp += grid->getTileAt(i)->getCrispEdges();
        }
        return std::make_pair(crisp, all);
    };
    EXPECT_EQ(crispTiles().first, 0u);
    root_->startZoom();
    root_->doZoom(Point{0, 0}, 0.5);
    const auto zooming = crispTiles();
    EXPECT_GT(zooming.second, 0u);
    EXPECT_EQ(zooming.first, zooming.second) << "every tile while the grids are stretched";
    root_->stopZoom();
    EXPECT_EQ(layer->getGrids().size(), 2u);
    EXPECT_EQ(crispTiles().first, 0u) << "the old grid as well: settled views are drawn as they were";
}

// Scaled copies make pans and fades over stretched grids cheap; settled views are drawn without.
TEST_F(TileLayerTest, TilesAreCopiedWhileTheLayerPansAndOldGridsUntilTheNewGridSettles) {
    OptionRecord options{{"basis", true}};
    auto layer = makeView(&options, 15.6);
    // Counts the tiles of a single grid, since an old grid and the active one are expected to
    // differ after a zoom.
    const auto copied = [&](const TileGrid& grid) {
        std::size_t on = 0;
        for (std::size_t i = 0; i < grid.numTiles(); ++i) on += grid.getTileAt(i)->getScaledCopies();
        return on;
    };
    TileGrid& first = layer->getActive();
    ASSERT_GT(first.numTiles(), 0u);
    EXPECT_EQ(copied(first), 0u);
    root_->startMove();
    // The setting has to reach tiles created after startMove() too, not only those present when
    // the pan began.
    root_->doMove(-600, 0);  // new cells come in while it pans
    EXPECT_EQ(copied(first), first.numTiles()) << "the tiles made during the pan as well";
    root_->stopMove();
    EXPECT_EQ(copied(first), 0u);

    root_->startZoom();
    // Two levels up, so the old grid ends four times as large as before and stays under the new
    // one when the zoom stops.
    root_->doZoom(Point{0, 0}, 2);
    EXPECT_EQ(copied(first), 0u) << "the scale changes every frame of a zoom";
    root_->stopZoom();
    ASSERT_EQ(layer->getGrids().size(), 2u);
    EXPECT_EQ(copied(first), first.numTiles()) << "the old grid, stretched under the new one";
    EXPECT_EQ(copied(layer->getActive()), 0u);
    EXPECT_FALSE(layer->isSettled());
    // The clock is advanced inside the condition, because settling needs both queued loads to
    // start and their failures to be delivered.
    ASSERT_TRUE(test::pumpEventsUntil([&] {  // the cells fail, which counts as done
        scheduler_.advance(20);
        return layer->isSettled();
    }));
    // One more step of the clock after settling, before the old grid is expected to have given up
    // its copies.
    scheduler_.advance(20);
    EXPECT_EQ(copied(first), 0u) << "the settled view is drawn filtered again";
}

// The app sets the screen before it adds its layer: the layer's pool is sized all the same.
TEST_F(TileLayerTest, LayerAddedAfterTheScreenWasSetPoolsItsTiles) {
    space_ = std::make_shared<Space>(Settings::googleSettings());
    root_ = std::make_shared<LayerManager>(space_);
    // The reverse of the order in makeView(), which is why this test builds its view by hand.
    root_->setScreen(480, 800);
    auto layer = root_->add(std::make_shared<IdSource>("tiles", nullptr, "/nonexistent-vqmap-folder"));
    root_->setCenter(kTaipei101, 16);
    EXPECT_EQ(layer->getActive().getPool().getNodeLimit(), space_->getSpanM() * space_->getSpanN());
    const std::uint64_t fresh = layer->getActive().getFreshTiles();
    // Twenty moves of 64 pixels make 1280, five cells of 256. Each step is a quarter of a cell, so
    // tiles that leave can go back to the pool in time for the next column.
    for (int i = 0; i < 20; ++i) root_->doMove(-64, 0);
    EXPECT_EQ(layer->getActive().getFreshTiles(), fresh) << "the cells that came in took the tiles that left";
}

}  // namespace
}  // namespace vqmap

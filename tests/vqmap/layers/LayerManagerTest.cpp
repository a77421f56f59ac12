/*
 * Drives a LayerManager over a Space and checks which tile cells its layers are given and lose as
 * the view is centred, panned, zoomed, resized or fitted to a box. The fixture sets a known view
 * over one spot and leaves the fifteen cells of that view in the recording layer's created list,
 * which several tests use as their starting point. Tests that look at a change first clear the
 * recorded cells, act on the root, then compare cells, pixels and the call log. Later tests cover
 * layers joining the tree at different times and depths, tree events, and the reuse of pooled
 * cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RecordingLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::ListeningGroup;
using test::RecordingLayer;
using test::SeenCell;
using MN = std::pair<std::int32_t, std::int32_t>;

// Taipei 101, 121.5645 E 25.0340 N, in spherical Mercator (x = R lon, y = R ln tan(pi/4 + lat/2),
// R = 6378137). The standard slippy-map tile formula puts it in tile 54898 / 28058 at level 16,
// at fractional position (54898.1419, 28058.3694).
const Coord kTaipei101{13532498.238538906, 2879921.3364134445};

std::vector<MN> positions(const std::vector<SeenCell>& cells) {
    std::vector<MN> out;
    for (const SeenCell& c : cells) out.emplace_back(c.m, c.n);
    return out;
}

// Works on a copy, so the recorded order is left alone. Duplicates stay in the list, so a cell
// handed out twice still makes a comparison fail.
std::vector<MN> sorted(std::vector<MN> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Both rows are included, listed from the top: rows 28056 to 28060 give five cells.
std::vector<MN> column(std::int32_t m, std::int32_t firstRow, std::int32_t lastRow) {
    std::vector<MN> out;
    for (std::int32_t n = firstRow; n <= lastRow; ++n) out.emplace_back(m, n);
    return out;
}

// A phone-sized view (480 x 800) at level 16 over Taipei with the application's zoom offset 0.2:
// tiles at scale 1, a window of 3 columns by 5 rows.
class LayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offset is a global that other tests in the same process also read, so it is saved
        // here and put back in TearDown.
        savedOffset_ = GlobalParams::zoomOffset;
        GlobalParams::zoomOffset = 0.2;
        space_ = std::make_shared<Space>(Settings::googleSettings());
        root_ = std::make_shared<LayerManager>(space_);
        tiles_ = root_->add(std::make_shared<RecordingLayer>("tiles", nullptr, &log_));
        root_->setScreen(480, 800);
        // Setting the screen already hands out cells for the starting view; they are dropped so
        // that created holds only those of the centre set next.
        tiles_->clearCells();
        root_->setCenter(kTaipei101, 16);
        // Only the removed list is cleared, as tests compare against the created cells. The call
        // log still holds the setup's calls, so tests that read it clear it first.
        tiles_->removed.clear();
    }
    void TearDown() override { GlobalParams::zoomOffset = savedOffset_; }

    // The window agrees with the space, and its pixel corner with the centre's paper position.
    void expectWindowConsistent(const char* when) {
        EXPECT_EQ(root_->getMinM(), space_->getMinM()) << when;
        EXPECT_EQ(root_->getMaxM(), space_->getMaxM()) << when;
        EXPECT_EQ(root_->getMinN(), space_->getMinN()) << when;
        EXPECT_EQ(root_->getMaxN(), space_->getMaxN()) << when;
        // The maximum is exclusive, so the difference of the two is the number of columns, and the
        // pixel width is that many tiles of 256.
        EXPECT_DOUBLE_EQ(root_->getMaxX() - root_->getMinX(), (root_->getMaxM() - root_->getMinM()) * 256.0) << when;
        EXPECT_DOUBLE_EQ(root_->getMaxY() - root_->getMinY(), (root_->getMaxN() - root_->getMinN()) * 256.0) << when;
        // The corner is kept in whole pixels, hence the tolerance of one. Lengths count
        // unmagnified 256 pixel tiles, so the check also holds at a fractional level such as 16.5.
        EXPECT_NEAR(root_->getMinX(), (root_->getMinM() - space_->getCenterM()) * 256, 1.0) << when;
        EXPECT_NEAR(root_->getMinY(), (root_->getMinN() - space_->getCenterN()) * 256, 1.0) << when;
    }

    std::vector<std::string> log_;
    std::shared_ptr<Space> space_;
    std::shared_ptr<LayerManager> root_;
    std::shared_ptr<RecordingLayer> tiles_;

private:
    double savedOffset_ = 0;
};

TEST_F(LayerManagerTest, TaipeiViewListsItsFifteenCellsCentreFirst) {
    EXPECT_EQ(root_->getId(), "__root__");
    EXPECT_EQ(space_->getSpanM(), 3);
    EXPECT_EQ(space_->getSpanN(), 5);
    EXPECT_EQ(root_->getMinM(), 54897);
    EXPECT_EQ(root_->getMaxM(), 54900);
    EXPECT_EQ(root_->getMinN(), 28056);
    EXPECT_EQ(root_->getMaxN(), 28061);
    // trunc((54897 - 54898.1419) * 256), trunc((28056 - 28058.3694) * 256)
    EXPECT_EQ(root_->getMinX(), -292);
    EXPECT_EQ(root_->getMinY(), -606);

    // Distance 0, then 1, 2, 4, 5 from the centre tile; ties by column, then row.
    const std::vector<MN> expected{
        {54898, 28058},                                                  //
        {54897, 28058}, {54898, 28057}, {54898, 28059}, {54899, 28058},  //
        {54897, 28057}, {54897, 28059}, {54899, 28057}, {54899, 28059},  //
        {54898, 28056}, {54898, 28060},                                  //
        {54897, 28056}, {54897, 28060}, {54899, 28056}, {54899, 28060},
    };
    EXPECT_EQ(positions(tiles_->created), expected);
    // A cell's pixel is the window corner plus its column and row offset within the window: the
    // centre tile is one column and two rows in, at -36, -94.
    EXPECT_EQ(tiles_->created.front().px, -292 + 256);
    EXPECT_EQ(tiles_->created.front().py, -606 + 2 * 256);

    const CellList listed = root_->listCurrentCells();
    ASSERT_EQ(listed.size(), 15u);
    EXPECT_EQ(listed.front()->id, "493325722");
    EXPECT_EQ(listed.front()->level, 16);
}

TEST_F(LayerManagerTest, SetCenterRemovesTheOldWindowRedrawsThenCreatesTheNewOne) {
    log_.clear();
    // Clears the fifteen created cells too, so the front of the list checked below belongs to the
    // new level.
    tiles_->clearCells();
    root_->setCenter(Coord{kTaipei101.x, kTaipei101.y}, 15);
    EXPECT_EQ(log_, (std::vector<std::string>{"tiles.removeCells", "tiles.redraw", "tiles.createCells"}));
    EXPECT_EQ(tiles_->removed.size(), 15u);
    // At level 15 (tile level 15, magnified 1) the Taipei 101 tile is 27449 / 14029.
    ASSERT_FALSE(tiles_->created.empty());
    // One level up halves the tile numbers: 54898 / 2 = 27449 and 28058 / 2 = 14029.
    EXPECT_EQ(positions(tiles_->created).front(), (MN{27449, 14029}));
}

TEST_F(LayerManagerTest, OneTileMoveRightRemovesTheRightColumnAndAddsOneOnTheLeft) {
    tiles_->clearCells();
    // Moving the drawing right by a tile shifts the centre one column west, so the window goes
    // from columns 54897-54899 to 54896-54898.
    root_->doMove(256, 0);
    // Compared without sorting: a traded column is expected from its top row down.
    EXPECT_EQ(positions(tiles_->removed), column(54899, 28056, 28060));
    EXPECT_EQ(positions(tiles_->created), column(54896, 28056, 28060));
    // The new column sits one tile left of the old window's corner.
    EXPECT_EQ(tiles_->created.front().px, -292 + 256 - 256);
    EXPECT_EQ(tiles_->created.front().py, -606);
    EXPECT_EQ(tiles_->moved, (std::pair<double, double>{256, 0}));
    expectWindowConsistent("after the move");
}

TEST_F(LayerManagerTest, DiagonalTileMoveTradesOneColumnAndOneRowWithTheirCornerOnce) {
    tiles_->clearCells();
    root_->doMove(-256, -256);  // the drawing goes up-left: the centre moves east and south
    // The column takes all five rows, including the corner cell 54897 / 28056, so the row adds
    // just the two other columns: seven cells out, and likewise seven in, with eight kept.
    std::vector<MN> removed = column(54897, 28056, 28060);
    removed.insert(removed.end(), {{54898, 28056}, {54899, 28056}});
    std::vector<MN> created = column(54900, 28057, 28061);
    created.insert(created.end(), {{54898, 28061}, {54899, 28061}});
    // The order among the traded cells is left open here, but the sorted lists would still reveal
    // a corner listed twice.
    EXPECT_EQ(sorted(positions(tiles_->removed)), sorted(removed));
    EXPECT_EQ(sorted(positions(tiles_->created)), sorted(created));
    expectWindowConsistent("after the move");
}

TEST_F(LayerManagerTest, PixelByPixelPanTradesEachCellOnceAndKeepsTheWindowConsistent) {
    tiles_->clearCells();
    // The 256 single steps add up to the one tile move tested earlier and must trade the same
    // cells. Checking after each step also catches rounding that builds up, since the corner may
    // never drift more than a pixel from the centre's true position.
    for (int i = 0; i < 256; ++i) {
        root_->doMove(1, 0);
        expectWindowConsistent("during the pan");
    }
    EXPECT_EQ(positions(tiles_->removed), column(54899, 28056, 28060));
    EXPECT_EQ(positions(tiles_->created), column(54896, 28056, 28060));
}

TEST_F(LayerManagerTest, JumpWithoutOverlapReplacesEveryCellCentreFirst) {
    const std::vector<MN> before = sorted(positions(tiles_->created));
    tiles_->clearCells();
    // Ten columns is more than the window's three, so no old cell remains: the window goes from
    // 54897-54899 to 54907-54909.
    root_->doMove(-256 * 10, 0);
    EXPECT_EQ(sorted(positions(tiles_->removed)), before);
    ASSERT_EQ(tiles_->created.size(), 15u);
    const std::int32_t cm = static_cast<std::int32_t>(space_->getCenterM());
    const std::int32_t cn = static_cast<std::int32_t>(space_->getCenterN());
    EXPECT_EQ(positions(tiles_->created).front(), (MN{cm, cn}));
    EXPECT_EQ(cm, 54908);
    std::int64_t last = 0;
    for (const SeenCell& c : tiles_->created) {
        // Squared tile distance from the centre, which may repeat for ties but must never fall
        // from one cell to the next.
        const std::int64_t d = std::int64_t{c.m - cm} * (c.m - cm) + std::int64_t{c.n - cn} * (c.n - cn);
        EXPECT_GE(d, last);
        last = d;
    }
    expectWindowConsistent("after the jump");
}

TEST_F(LayerManagerTest, CellsOutsideTheLevelAreNeverGenerated) {
    struct Row {
        const char* name;
        Coord centre;
        std::vector<MN> cells;  // sorted
        MN firstCell;
        Point firstPixel;
    };
    const double edge = 20037508.3392;
    // Level 4 has columns and rows 0..15. The window is 3 x 5 around the centre.
    const std::vector<Row> rows = {
        {"top-left corner", Coord{-edge, edge}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, {0, 0}, {0, 0}},
        {"bottom-right corner", Coord{edge, -edge}, {{15, 14}, {15, 15}}, {15, 14}, {-256, -512}},
    };
    for (const Row& row : rows) {
        tiles_->clearCells();
        root_->setCenter(row.centre, 4);
        EXPECT_EQ(sorted(positions(tiles_->created)), row.cells) << row.name;
        // The search passes zeros for the pixels, so it counts on SeenCell comparing by column and
        // row alone; the real pixels are checked afterwards.
        const auto it = std::find(tiles_->created.begin(), tiles_->created.end(),
                                  SeenCell{row.firstCell.first, row.firstCell.second, 0, 0});
        ASSERT_NE(it, tiles_->created.end()) << row.name;
        EXPECT_EQ(it->px, row.firstPixel.x) << row.name;
        EXPECT_EQ(it->py, row.firstPixel.y) << row.name;
    }
    // Moving west along the bottom edge brings in columns, still only the level's rows.
    tiles_->clearCells();
    // Three columns west takes the window from 15-17 to 12-14, all of them inside the level, while
    // the rows still stop at 15.
    root_->doMove(256 * 3, 0);
    EXPECT_EQ(sorted(positions(tiles_->created)),
              (std::vector<MN>{{12, 14}, {12, 15}, {13, 14}, {13, 15}, {14, 14}, {14, 15}}));
}

TEST_F(LayerManagerTest, LayerOutsideItsLevelsGetsNoCellsAtAll) {
    OptionRecord options{{"maxLevel", 15}};
    auto coarse = root_->add(std::make_shared<RecordingLayer>("coarse", &options));
    // Tries both ways of changing cells, a pan that trades some and a new centre that replaces
    // them all, while level 16 is above the layer's maximum.
    root_->doMove(256, 256);
    root_->setCenter(kTaipei101, 16);
    EXPECT_TRUE(coarse->created.empty());
    EXPECT_TRUE(coarse->removed.empty());
    // The same layer takes cells as soon as the view is at its maximum level, which counts as
    // inside.
    root_->setCenter(kTaipei101, 15);
    EXPECT_EQ(coarse->created.size(), 15u);
}

TEST_F(LayerManagerTest, AddedLayerIsInitializedAndGetsTheCurrentCellsAtAnyDepth) {
    auto raster = root_->add(std::make_shared<GroupLayer>("__raster__"));
    auto inner = raster->add(std::make_shared<GroupLayer>("inner"));
    // The layer is three groups deep, and its event has to climb through both inner groups before
    // the root can set it up.
    auto osm = inner->add(std::make_shared<RecordingLayer>("OSML"));
    EXPECT_EQ(osm->getSpace(), space_.get());
    EXPECT_EQ(osm->initializeCount, 1);
    EXPECT_EQ(positions(osm->created), positions(tiles_->created));
    // The order counts within the layer's own group, so it is 0 here although the root has other
    // layers.
    EXPECT_EQ(osm->getOrder(), 0);
}

TEST_F(LayerManagerTest, GroupFilledOffTreeInitializesItsChildrenWhenAddedUnderTheRoot) {
    auto group = std::make_shared<GroupLayer>("offtree");
    auto early = group->add(std::make_shared<RecordingLayer>("early"));
    EXPECT_EQ(early->getSpace(), nullptr) << "no root heard it";
    EXPECT_TRUE(early->created.empty());

    // Only the group itself is added, so the root must go through its children to reach the layer
    // that joined earlier.
    root_->add(group);
    EXPECT_EQ(early->getSpace(), space_.get());
    EXPECT_EQ(early->initializeCount, 1);
    EXPECT_EQ(early->created.size(), 15u);
}

TEST_F(LayerManagerTest, LayerAddedBeforeTheFirstScreenGetsItsCellsFromIt) {
    // A separate manager is used because the fixture's root already has its screen and so its
    // window.
    auto fresh = std::make_shared<LayerManager>(std::make_shared<Space>(Settings::googleSettings()));
    auto layer = fresh->add(std::make_shared<RecordingLayer>("early"));
    EXPECT_EQ(layer->initializeCount, 1);
    EXPECT_TRUE(layer->created.empty()) << "the window is not calculated yet";
    EXPECT_TRUE(fresh->listCurrentCells().empty());
    fresh->setScreen(480, 800);
    EXPECT_FALSE(layer->created.empty());
}

TEST_F(LayerManagerTest, CellUpdatedEventHandsTheCurrentCellsOutAgain) {
    tiles_->clearCells();
    // The view has not changed; the event alone makes the root give the full current list again,
    // centre first, as a layer needs after dropping its tiles.
    tiles_->raiseTreeEvent(Layer::LAYER_CELL_UPDATED);
    EXPECT_EQ(tiles_->created.size(), 15u);
    EXPECT_EQ(positions(tiles_->created).front(), (MN{54898, 28058}));
}

TEST_F(LayerManagerTest, TreeEventsStopAtTheRoot) {
    std::vector<std::string> heard;
    auto above = std::make_shared<ListeningGroup>("above", &heard);
    // The root hangs below the listening group as a plain child, so any event it let through would
    // land in heard.
    above->addChild(root_);
    auto extra = root_->add(std::make_shared<RecordingLayer>("extra"));
    extra->raiseTreeEvent(Layer::LAYER_CELL_UPDATED);
    root_->remove(extra);
    EXPECT_TRUE(heard.empty());
    // The root still acts on the events it stops: the layer is destroyed and no longer found.
    EXPECT_EQ(extra->destroyCount, 1);
    EXPECT_EQ(root_->getLayerById("extra"), nullptr);
}

TEST_F(LayerManagerTest, ZoomScalesLayersAboutTheLocalPointAndCellsWaitForTheEnd) {
    // The map puts the root's origin at the screen centre.
    auto mapNode = std::make_shared<DisplayNode>();
    mapNode->setPosition(240, 400);
    mapNode->addChild(root_);
    // Pixels here count from the screen centre, so this is the place that must stay put under the
    // zoom point.
    const Coord under = space_->inversePixel(100, 50);

    log_.clear();
    tiles_->clearCells();
    root_->startZoom();
    // The point is given in the parent's coordinates: 340 - 240 and 450 - 400 make the local point
    // 100, 50 that the layers receive. Half a level is a scale of 2^0.5, about 1.414.
    root_->doZoom(Point{340, 450}, 0.5);
    EXPECT_EQ(tiles_->zoomPoint, (Point{100, 50}));
    EXPECT_DOUBLE_EQ(tiles_->zoomScale, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(space_->getCurrentLevel(), 16.5);
    const Coord after = space_->inversePixel(100, 50);
    EXPECT_NEAR(after.x, under.x, 1e-6);
    EXPECT_NEAR(after.y, under.y, 1e-6);
    // During the gesture layers are only scaled; handing out cells at each step would load tiles
    // for levels that are merely passed through.
    EXPECT_TRUE(tiles_->created.empty());

    root_->stopZoom();
    EXPECT_EQ(log_,
              (std::vector<std::string>{"tiles.startZoom", "tiles.doZoom", "tiles.stopZoom", "tiles.createCells"}));
    EXPECT_TRUE(tiles_->removed.empty()) << "the old level's tiles are the tile layer's business";
    // Tiles of level 16 magnified by 2^0.5: 3 columns by 4 rows.
    EXPECT_EQ(tiles_->created.size(), 12u);
    expectWindowConsistent("after the zoom");
}

TEST_F(LayerManagerTest, SetExtentCentresOnTheBoxAtItsBestLevel) {
    const double r = space_->getCurrentPixelResolution();
    // Twice the screen's size at level 16: level 15 fits it.
    const Extent box{kTaipei101.x - 480 * r, kTaipei101.y - 800 * r, kTaipei101.x + 480 * r, kTaipei101.y + 800 * r};
    root_->setExtent(box);
    EXPECT_NEAR(space_->getCurrentLevel(), 15, 1e-9);
    EXPECT_NEAR(space_->getCenterX(), kTaipei101.x, 1e-6);
    EXPECT_NEAR(space_->getCenterY(), kTaipei101.y, 1e-6);
}

TEST_F(LayerManagerTest, ScreenAndRefreshReachEveryLayer) {
    log_.clear();
    root_->setRefresh();
    root_->setScreen(1080, 1920);
    // Only the first two entries are checked, as the resize goes on to hand out cells for the
    // larger window.
    EXPECT_EQ(log_.front(), "tiles.refresh");
    EXPECT_EQ(log_.at(1), "tiles.resize");
    // The spans match the tiles that cover a side, rounded up, plus one for a partly shown tile:
    // 1080 / 256 gives 5 + 1 = 6 and 1920 / 256 gives 8 + 1 = 9.
    EXPECT_EQ(space_->getSpanM(), 6);
    // The pool's limit is two windows' worth of cells, 108 here, so it follows the screen size.
    EXPECT_EQ(root_->getPool().getNodeLimit(), 2 * 6 * 9);
    expectWindowConsistent("after the resize");
}

TEST_F(LayerManagerTest, LongPanReusesPooledCells) {
    const std::int32_t limit = root_->getPool().getNodeLimit();
    EXPECT_EQ(limit, 2 * 3 * 5);
    std::set<const Cell*> seen;
    for (int i = 0; i < 2000; ++i) {
        tiles_->clearCells();
        // The two periods differ, 400 steps across and 300 down, so the pan runs through all four
        // diagonal directions. It reaches 200 * 37 = 7400 pixels sideways, about 29 tiles, so many
        // more than 30 different tiles pass through the window.
        root_->doMove(i % 400 < 200 ? 37 : -37, i % 300 < 150 ? 11 : -11);
        // Addresses are gathered over the whole pan: if cells were allocated anew instead of
        // reused, the set would outgrow the limit of 30.
        seen.insert(tiles_->createdAddresses.begin(), tiles_->createdAddresses.end());
    }
    EXPECT_EQ(root_->getPool().getNodeCount(), limit);
    EXPECT_LE(seen.size(), static_cast<std::size_t>(limit));
    expectWindowConsistent("after the pan");
}

}  // namespace
}  // namespace vqmap

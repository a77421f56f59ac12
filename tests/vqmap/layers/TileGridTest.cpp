/*
 * Checks how a TileGrid makes, places, cancels and releases the tiles of its cells. Creating a
 * cell takes a tile from the grid's pool, or makes a fresh one when the pool is empty, and queues
 * its load; removing the cell cancels that load and offers the tile back to the pool. Loads and
 * the delayed unloading run on the fixture's virtual clock, so nothing happens until a test
 * advances it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/tiles/TileGrid.hpp"

namespace vqmap {
namespace {

using test::cellAt;

// Addresses that are never loaded: the tests below do not run the queue far enough.
constexpr const char* kUrl = "/nonexistent-vqmap-folder/tile.png";

class TileGridTest : public test::VirtualTimeFixture {
protected:
    std::shared_ptr<Space> space_ = test::mercatorSpaceAt(4);
};

TEST_F(TileGridTest, TilesComeFromThePoolAndGoBackUpToItsSize) {
    TileGrid grid;
    grid.resize(2, 3);
    // Resizing to 2 x 3 cells sets the limit to 6 and also fills the pool at once.
    EXPECT_EQ(grid.getPool().getNodeLimit(), 6);
    EXPECT_EQ(grid.getPool().getNodeCount(), 6);

    std::set<const Tile*> seen;
    // Eight cells against six pooled tiles: six hits, then two fresh ones. The newest tile is the
    // last in the grid, which is how each one gets into seen.
    for (int m = 0; m < 8; ++m) {
        grid.createCell(cellAt(*space_, m, 0), kUrl);
        seen.insert(grid.getTileAt(grid.numTiles() - 1).get());
    }
    EXPECT_EQ(grid.getPoolHits(), 6u);
    EXPECT_EQ(grid.getFreshTiles(), 2u) << "made fresh once the pool ran dry";
    EXPECT_EQ(grid.getPool().getNodeCount(), 0);

    grid.removeAllTiles();
    EXPECT_EQ(grid.numTiles(), 0u);
    EXPECT_EQ(grid.getPool().getNodeCount(), 6) << "the two beyond the limit were dropped";
    // Six cells use up exactly the six tiles kept, so each must be one already seen and the count
    // of fresh tiles stays at 2.
    for (int m = 0; m < 6; ++m) grid.createCell(cellAt(*space_, m, 1), kUrl);
    for (std::size_t i = 0; i < grid.numTiles(); ++i) EXPECT_TRUE(seen.count(grid.getTileAt(i).get())) << i;
    EXPECT_EQ(grid.getFreshTiles(), 2u);
}

TEST_F(TileGridTest, RemovedTileIsCancelledAndItsQueuedLoadNeverRuns) {
    TileGrid grid;
    grid.resize(1, 1);
    const Cell cell = cellAt(*space_, 3, 5);
    grid.createCell(cell, kUrl);
    // Holding the tile here lets its state be read after the grid has let go of it.
    std::shared_ptr<Tile> tile = grid.getTileAt(0);
    EXPECT_EQ(tile->getName(), cell.id);
    EXPECT_EQ(tile->getStatus(), Tile::QUEUE);
    grid.removeCell(cell);
    EXPECT_EQ(grid.numTiles(), 0u);
    EXPECT_EQ(tile->getStatus(), Tile::PENDING);
    scheduler_.advance(100);
    EXPECT_EQ(tile->getRequestedUrl(), "");
    grid.removeCell(cell);  // a cell without a tile: nothing happens
}

TEST_F(TileGridTest, TilesArePlacedAtTheCellOffsetFromTheGrid) {
    TileGrid grid;
    grid.setPosition(30, -20);
    Cell cell;
    // The cell's offset is (-226, 492) and the grid sits at (30, -20), so the tile's place within
    // the grid is -226 - 30 = -256 and 492 + 20 = 512.
    cell.setValue(space_.get(), 2, 3, 4, -226, 492);
    grid.createCell(cell, kUrl);
    EXPECT_EQ(grid.getTileAt(0)->getX(), -256);
    EXPECT_EQ(grid.getTileAt(0)->getY(), 512);
}

TEST_F(TileGridTest, CellCreatedAgainReplacesItsTileInsteadOfStackingADuplicate) {
    TileGrid grid;
    const Cell cell = cellAt(*space_, 1, 1);
    grid.createCell(cell, kUrl);
    grid.createCell(cellAt(*space_, 2, 1), kUrl);
    // The same cell id with another address: two tiles remain, not three, so a single removeCell()
    // below clears the cell.
    grid.createCell(cell, "/nonexistent-vqmap-folder/other.png");
    ASSERT_EQ(grid.numTiles(), 2u);
    grid.removeCell(cell);
    EXPECT_EQ(grid.numTiles(), 1u);
    EXPECT_EQ(grid.getTile(cell.id), nullptr) << "no stale tile is left for the cell";
}

TEST_F(TileGridTest, UnloadedGridCancelsItsTilesAndLeavesItsParentAfterFiveSeconds) {
    DisplayNode parent;
    auto grid = parent.addChild(std::make_shared<TileGrid>());
    grid->createCell(cellAt(*space_, 0, 0), kUrl);
    std::weak_ptr<TileGrid> watch = grid;
    grid->unload();
    EXPECT_EQ(grid->getTileAt(0)->getStatus(), Tile::PENDING);
    EXPECT_EQ(grid->numTiles(), 1u) << "the tiles stay for the picture";
    // Drops the test's own reference, so that watch can expire once the grid has left its parent.
    grid.reset();
    scheduler_.advance(4999);
    EXPECT_EQ(parent.numChildren(), 1u);
    scheduler_.advance(1);
    EXPECT_EQ(parent.numChildren(), 0u);
    EXPECT_TRUE(watch.expired()) << "the grid and its tiles are released";
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/Tile.hpp"
#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/space/GlobalParams.hpp"

namespace vqmap {
namespace {

class TileTest : public test::VirtualTimeFixture {
protected:
    // One queue tick, then the event loop until the tile has left LOADING.
    bool loadThrough(Tile& tile) {
        scheduler_.advance(100);
        return test::pumpEventsUntil([&] { return tile.getStatus() != Tile::LOADING; });
    }

    test::TileServer server_;
};

TEST_F(TileTest, StartedTileLoadsThroughTheQueueAndFadesInOverFourTicks) {
    Tile tile;
    tile.start(server_.url("/tile/a.png"));
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE);
    EXPECT_FALSE(tile.isVisible());
    EXPECT_EQ(tile.getIncrement(), 0.25);
    scheduler_.advance(99);
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE) << "the load waits for the queue's tick";
    scheduler_.advance(1);
    EXPECT_EQ(tile.getStatus(), Tile::LOADING);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return tile.getStatus() != Tile::LOADING; }));

    ASSERT_EQ(tile.getStatus(), Tile::TWEENING);
    EXPECT_TRUE(tile.isVisible());
    EXPECT_EQ(tile.getAlpha(), 0);
    ASSERT_TRUE(tile.getBitmapData());
    EXPECT_EQ(tile.getBitmapData()->getPixel32(10, 10) & 0xFFFFFF, test::TileServer::kTileColour);
    for (double alpha : {0.25, 0.5, 0.75}) {
        scheduler_.advance(100);
        EXPECT_EQ(tile.getAlpha(), alpha);
        EXPECT_EQ(tile.getStatus(), Tile::TWEENING);
    }
    scheduler_.advance(100);
    EXPECT_EQ(tile.getAlpha(), 1);
    EXPECT_EQ(tile.getStatus(), Tile::PENDING);
    EXPECT_EQ(scheduler_.getScheduledTimerCount(), 0u) << "the fade timer stopped";
    EXPECT_EQ(server_.requests("/tile/a.png"), 1);
}

TEST_F(TileTest, TileCancelledWhileQueuedNeverIssuesItsRequest) {
    Tile cancelled;
    cancelled.start(server_.url("/tile/cancelled.png"));
    cancelled.cancel();
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);
    Tile control;
    control.start(server_.url("/tile/control.png"));
    ASSERT_TRUE(loadThrough(control));
    EXPECT_EQ(control.getStatus(), Tile::TWEENING);
    EXPECT_EQ(server_.requests("/tile/cancelled.png"), 0);
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST_F(TileTest, TileCancelledWhileLoadingIssuedItsRequestButNeverShowsTheReply) {
    Tile cancelled;
    cancelled.start(server_.url("/stalled/1"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 1; }));
    cancelled.cancel();
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);

    // A second tile parked on the same gate: once its reply is in, the first had its chance.
    Tile control;
    control.start(server_.url("/stalled/2"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 2; }));
    server_.openGate();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return control.getStatus() != Tile::LOADING; }));
    EXPECT_EQ(control.getStatus(), Tile::TWEENING);
    scheduler_.advance(400);
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.getBitmapData(), nullptr);
}

TEST_F(TileTest, TileCancelledWhileFadingIsHiddenAtOnce) {
    Tile tile;
    tile.start(server_.url("/tile/a.png"));
    ASSERT_TRUE(loadThrough(tile));
    scheduler_.advance(100);
    ASSERT_EQ(tile.getAlpha(), 0.25);
    tile.cancel();
    EXPECT_EQ(tile.getStatus(), Tile::PENDING);
    EXPECT_FALSE(tile.isVisible());
    EXPECT_EQ(tile.getAlpha(), 0);
    scheduler_.advance(400);
    EXPECT_EQ(tile.getAlpha(), 0) << "the fade does not go on";
}

TEST_F(TileTest, FailedLoadsLeaveTheTileBlankAndIdleUntilItIsStartedAgain) {
    struct Row {
        const char* name;
        std::string address;
        std::string path;  // as the server counts it; empty when no server is involved
    };
    const Row rows[] = {
        {"404", server_.url("/missing/7"), "/missing/7"},
        {"500", server_.url("/broken/7"), "/broken/7"},
        {"bytes that are no image", server_.url("/garbage/7"), "/garbage/7"},
        {"empty address", "", ""},
        {"missing file", "/nonexistent-vqmap-folder/3/6/2.png", ""},
    };
    for (const Row& row : rows) {
        Tile tile;
        tile.start(row.address);
        ASSERT_TRUE(loadThrough(tile)) << row.name;
        EXPECT_EQ(tile.getStatus(), Tile::PENDING) << row.name;
        scheduler_.advance(400);
        EXPECT_FALSE(tile.isVisible()) << row.name;
        EXPECT_EQ(tile.getBitmapData(), nullptr) << row.name;
        if (row.path.empty()) continue;
        EXPECT_EQ(server_.requests(row.path), 1) << row.name << ": no retry of its own";
        tile.start(row.address);
        ASSERT_TRUE(loadThrough(tile)) << row.name;
        EXPECT_EQ(server_.requests(row.path), 2) << row.name << ": started again, asked again";
    }
}

TEST_F(TileTest, ReplyThatNeverEndsLeavesTheTileLoadingAndHiddenUntilItGoes) {
    auto tile = std::make_unique<Tile>();
    tile->start(server_.url("/stalled/forever"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 1; }));
    scheduler_.advance(10000);
    EXPECT_EQ(tile->getStatus(), Tile::LOADING);
    EXPECT_FALSE(tile->isVisible());
    tile.reset();  // abandons the request; the server releases its handler at teardown
}

TEST_F(TileTest, RestartedTileHidesItsOldImageUntilTheNewOneArrives) {
    const bool savedSmoothing = GlobalParams::tileSmoothing;
    GlobalParams::tileSmoothing = true;
    Tile tile;
    tile.start(server_.url("/tile/old.png"));
    ASSERT_TRUE(loadThrough(tile));
    scheduler_.advance(400);
    ASSERT_TRUE(tile.isVisible());
    EXPECT_TRUE(tile.getSmoothing()) << "the global switch smooths arrived tiles";
    const auto oldImage = tile.getBitmapData();

    tile.start(server_.url("/stalled/new"));
    EXPECT_FALSE(tile.isVisible());
    EXPECT_EQ(tile.getBitmapData(), oldImage);
    GlobalParams::tileSmoothing = savedSmoothing;
}

TEST_F(TileTest, EachArrivalFollowsTheSmoothingSwitchAsItStandsThen) {
    const bool savedSmoothing = GlobalParams::tileSmoothing;
    Tile tile;  // reused like a pooled tile
    for (const bool smoothing : {true, false, true}) {
        GlobalParams::tileSmoothing = smoothing;
        tile.start(server_.url("/tile/reused.png"));
        ASSERT_TRUE(loadThrough(tile));
        EXPECT_EQ(tile.getSmoothing(), smoothing);
    }
    GlobalParams::tileSmoothing = savedSmoothing;
}

}  // namespace
}  // namespace vqmap

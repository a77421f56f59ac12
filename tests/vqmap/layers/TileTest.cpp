/*
 * Takes single tiles through QUEUE, LOADING, TWEENING and PENDING against a loopback server, and
 * checks what they show, request and report. Two clocks are at work: virtual time, advanced by
 * hand, runs the load queue and the fade, while replies arrive through the real event loop, which
 * has to be pumped. A load therefore needs a tick of 100 first and the pumping after it, and no
 * fade step happens until time is advanced again. The server counts requests by path, which shows
 * whether a tile asked at all and how often. Tests that change the global smoothing switch put it
 * back at their end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

// Each test gets its own server, so the request counts start from zero.
class TileTest : public test::VirtualTimeFixture {
protected:
    // One queue tick, then the event loop until the tile has left LOADING.
    bool loadThrough(Tile& tile) {
        // Pumping alone would not start anything, since the queue runs on virtual time. A load
        // that fails at once has already left LOADING, and the wait then ends straight away.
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
    // Stops one millisecond short of the tick, then completes it, to pin down that the load starts
    // at 100 and not before.
    scheduler_.advance(99);
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE) << "the load waits for the queue's tick";
    scheduler_.advance(1);
    EXPECT_EQ(tile.getStatus(), Tile::LOADING);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return tile.getStatus() != Tile::LOADING; }));

    ASSERT_EQ(tile.getStatus(), Tile::TWEENING);
    EXPECT_TRUE(tile.isVisible());
    // Visible but still at alpha 0: virtual time stood still while the reply came in, so the fade
    // has not taken its first step.
    EXPECT_EQ(tile.getAlpha(), 0);
    ASSERT_TRUE(tile.getBitmapData());
    // The mask drops the alpha byte, leaving the colour the server painted.
    EXPECT_EQ(tile.getBitmapData()->getPixel32(10, 10) & 0xFFFFFF, test::TileServer::kTileColour);
    // Steps of 0.25 are exact in binary floating point, so the values can be compared for
    // equality.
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
    // The control tile is queued after the cancelled one. Once it has loaded, the queue has had
    // its turn, so a count of 0 for the cancelled address means it was dropped and not merely
    // late.
    Tile control;
    control.start(server_.url("/tile/control.png"));
    ASSERT_TRUE(loadThrough(control));
    EXPECT_EQ(control.getStatus(), Tile::TWEENING);
    EXPECT_EQ(server_.requests("/tile/cancelled.png"), 0);
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);
    EXPECT_FALSE(cancelled.isVisible());
}

// A tile queues its one action again once the queue has let go of it; one still queued (cancelled
// by the restart) is left there unrun. Either way each start loads its own address once.
TEST_F(TileTest, EveryStartLoadsItsAddressOnceWhetherTheEarlierRequestRanOrStillWaits) {
    // The two situations a restart can meet: the first request has already run, or it is still
    // waiting in the queue.
    struct Row {
        const char* name;
        bool loadedFirst;
    };
    for (const Row& row : {Row{"restarted after its load", true}, Row{"restarted while queued", false}}) {
        SCOPED_TRACE(row.name);
        // Both rows share one server, whose counts are kept by path, so a and b keep the paths of
        // the two rows apart.
        const std::string first = std::string("/tile/first-") + (row.loadedFirst ? "a" : "b") + ".png";
        const std::string second = std::string("/tile/second-") + (row.loadedFirst ? "a" : "b") + ".png";
        Tile tile;
        tile.start(server_.url(first));
        if (row.loadedFirst) {
            ASSERT_TRUE(loadThrough(tile));
        }
        tile.start(server_.url(second));
        ASSERT_TRUE(loadThrough(tile));
        EXPECT_EQ(tile.getStatus(), Tile::TWEENING);
        scheduler_.advance(1000);  // later ticks find nothing more to run
        // The first address is asked for once if its load ran before the restart, and not at all
        // if the restart overtook it in the queue.
        EXPECT_EQ(server_.requests(first), row.loadedFirst ? 1 : 0);
        EXPECT_EQ(server_.requests(second), 1);
        EXPECT_EQ(tile.getRequestedUrl(), server_.url(second));
    }
}

TEST_F(TileTest, TileCancelledWhileLoadingIssuedItsRequestButNeverShowsTheReply) {
    Tile cancelled;
    cancelled.start(server_.url("/stalled/1"));
    scheduler_.advance(100);
    // Waits until the server holds the request, so the cancel below is certain to come after it
    // was issued.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 1; }));
    cancelled.cancel();
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);

    // A second tile parked on the same gate: once its reply is in, the first had its chance.
    Tile control;
    control.start(server_.url("/stalled/2"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 2; }));
    // Opens the gate for both parked requests, so the cancelled tile's reply is sent as well.
    server_.openGate();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return control.getStatus() != Tile::LOADING; }));
    EXPECT_EQ(control.getStatus(), Tile::TWEENING);
    // Long enough for a full fade of four ticks, had the cancelled tile taken its reply.
    scheduler_.advance(400);
    EXPECT_EQ(cancelled.getStatus(), Tile::PENDING);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.getBitmapData(), nullptr);
}

TEST_F(TileTest, TileCancelledWhileFadingIsHiddenAtOnce) {
    Tile tile;
    tile.start(server_.url("/tile/a.png"));
    ASSERT_TRUE(loadThrough(tile));
    // One tick brings the alpha to 0.25, so the cancel falls in the middle of the fade.
    scheduler_.advance(100);
    ASSERT_EQ(tile.getAlpha(), 0.25);
    tile.cancel();
    EXPECT_EQ(tile.getStatus(), Tile::PENDING);
    EXPECT_FALSE(tile.isVisible());
    EXPECT_EQ(tile.getAlpha(), 0);
    scheduler_.advance(400);
    EXPECT_EQ(tile.getAlpha(), 0) << "the fade does not go on";
}

// Covers failures from the server, from the decoding of the image and from addresses that reach no
// server. All must end in PENDING with no image.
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
        // Gives a fade the time to run, so a tile that had wrongly begun one would be visible by
        // now.
        scheduler_.advance(400);
        EXPECT_FALSE(tile.isVisible()) << row.name;
        EXPECT_EQ(tile.getBitmapData(), nullptr) << row.name;
        // Without a server there is no count to compare, so the restart check is left out for
        // these rows.
        if (row.path.empty()) continue;
        EXPECT_EQ(server_.requests(row.path), 1) << row.name << ": no retry of its own";
        // A failure does not bar the address: starting the tile again sends a second request,
        // which brings the count to 2.
        tile.start(row.address);
        ASSERT_TRUE(loadThrough(tile)) << row.name;
        EXPECT_EQ(server_.requests(row.path), 2) << row.name << ": started again, asked again";
    }
}

// Each was a real fault: a tile file that is a pipe hung the app in its open, a link to
// /dev/zero read until memory ran out, a 5000 x 5000 tile took 100 MB, a redirect loop cost
// dozens of requests per tile, an endless reply ran up to the 64 MiB cap of any load.
TEST_F(TileTest, TilesOverTheLimitsFailAndSayWhyOnTheMessageChannel) {
    const test::TempFolder temp;
    ASSERT_EQ(::mkfifo((temp / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", temp / "zero.png");
    std::vector<std::string> messages;
    const ListenerKey key = DebugSignal::addListener(
        [&](const std::string& kind, const std::string& text) { messages.push_back(kind + " " + text); });
    // The expected reason is the text after "refused: ". The request range allows for repeats made
    // below the tile, and is 0 to 0 for local files.
    struct Row {
        const char* name;
        std::string address;
        std::string reason;
        std::string path;  // as the server counts it; empty when no server is involved
        int minRequests, maxRequests;
    };
    // The image has 5000 x 5000 = 25,000,000 pixels against a limit of 1048576, which is 1024 x
    // 1024. The reply limit of 8388608 bytes is 8 MiB. For the loop, six requests sent up to three
    // times each make the upper bound of 18.
    const Row rows[] = {
        {"5000 x 5000 image", server_.url("/huge/1"), "image too large (5000 x 5000 pixels, limit 1048576)", "/huge/1",
         1, 1},
        // The first request and five redirects, each of which Qt may send again (twice at most)
        // when the server closes a connection under it; unbounded, Qt followed 50.
        {"redirect loop", server_.url("/loop/1"), "more than 5 redirects", "/loop/1", 6, 18},
        {"endless reply", server_.url("/endless/1"), "reply larger than 8388608 bytes", "/endless/1", 1, 1},
        {"named pipe", temp / "pipe.png", "not a regular file", "", 0, 0},
        {"link to /dev/zero", temp / "zero.png", "not a regular file", "", 0, 0},
    };
    for (const Row& row : rows) {
        // Emptied for each row, because the comparison below takes the whole list: one message per
        // refused tile, no more.
        messages.clear();
        Tile tile;
        // The name is what identifies the tile in the message, as "tile 1234".
        tile.setName("1234");
        tile.start(row.address);
        ASSERT_TRUE(loadThrough(tile)) << row.name;
        EXPECT_EQ(tile.getStatus(), Tile::PENDING) << row.name;
        scheduler_.advance(400);
        EXPECT_FALSE(tile.isVisible()) << row.name;
        EXPECT_EQ(tile.getBitmapData(), nullptr) << row.name;
        EXPECT_EQ(messages, std::vector<std::string>{"TileLayer tile 1234 refused: " + row.reason}) << row.name;
        if (!row.path.empty()) {
            EXPECT_GE(server_.requests(row.path), row.minRequests) << row.name;
            EXPECT_LE(server_.requests(row.path), row.maxRequests) << row.name;
        }
    }
    DebugSignal::removeListener(key);
}

// The scale is the cell size divided by the image size, separately for each axis: 256 / 128 = 2
// across and 256 / 64 = 4 down. A cell size of 0 leaves the scale at 1.
TEST_F(TileTest, ImageOfAnotherSizeIsScaledIntoTheTilesCell) {
    struct Row {
        const char* name;
        double cellSize;
        const char* path;
        double scaleX, scaleY;
    };
    const Row rows[] = {
        {"twice the cell", 256, "/sized/512x512", 0.5, 0.5},
        {"smaller and not square", 256, "/sized/128x64", 2, 4},
        {"the cell's own size", 256, "/sized/256x256", 1, 1},
        {"no cell size: its own size", 0, "/sized/512x512", 1, 1},
    };
    Tile tile;  // reused like a pooled tile: each arrival sets its scale afresh
    for (const Row& row : rows) {
        tile.setCellSize(row.cellSize);
        tile.start(server_.url(row.path));
        ASSERT_TRUE(loadThrough(tile)) << row.name;
        ASSERT_EQ(tile.getStatus(), Tile::TWEENING) << row.name;
        EXPECT_EQ(tile.getScaleX(), row.scaleX) << row.name;
        EXPECT_EQ(tile.getScaleY(), row.scaleY) << row.name;
        if (row.cellSize > 0) {
            EXPECT_EQ(tile.getWidth(), row.cellSize) << row.name << ": no more than its cell";
            EXPECT_EQ(tile.getHeight(), row.cellSize) << row.name;
        }
        // Lets the fade finish, so the next row restarts a tile that is at rest.
        scheduler_.advance(400);
    }
    // The last row left a 512 pixel image at scale 1. Setting the cell size must rescale it right
    // away, without another load.
    tile.setCellSize(128);
    EXPECT_EQ(tile.getWidth(), 128) << "a new cell size applies to the image shown";
}

TEST_F(TileTest, ReplyThatNeverEndsLeavesTheTileLoadingAndHiddenUntilItGoes) {
    // Held by pointer so that the test can destroy the tile while its request is still open.
    auto tile = std::make_unique<Tile>();
    tile->start(server_.url("/stalled/forever"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parked() == 1; }));
    // A hundred ticks pass with no reply; the tile does not give up by itself in that time.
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

    // The new address never answers during the test, which holds the tile in the state between the
    // two images.
    tile.start(server_.url("/stalled/new"));
    EXPECT_FALSE(tile.isVisible());
    // The old image is hidden but not released: the tile still holds the same object until a new
    // one replaces it.
    EXPECT_EQ(tile.getBitmapData(), oldImage);
    GlobalParams::tileSmoothing = savedSmoothing;
}

TEST_F(TileTest, EachArrivalFollowsTheSmoothingSwitchAsItStandsThen) {
    const bool savedSmoothing = GlobalParams::tileSmoothing;
    Tile tile;  // reused like a pooled tile
    // On, off and on again covers both changes. A tile that kept the setting of its first arrival
    // would fail in the second round.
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

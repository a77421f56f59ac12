/*
 * Checks how tiles fetched over HTTP wait, retry, give up and use the disk cache.
 * ScriptedTileServer decides how often a path fails and counts its requests, so most tests compare
 * that count with the tile's status. Two clocks are at work: retry waits and the throttled queue
 * run on the scheduler, which the tests advance by hand, while requests need the real event loop.
 * A load therefore takes an advance to start it and then pumping until it is answered, which
 * loadThrough does in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/PumpEvents.hpp"
#include "support/ScriptedTileServer.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/layers/tiles/TileRetry.hpp"
#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using Script = test::ScriptedTileServer::Script;

// The wait is firstDelayMs times factor to the power of retry - 1, capped at maxDelayMs and then
// cut by jitter times random. Retry 5 gives 1000 * 16 = 16000; retry 6 would give 32000 and is
// capped at 30000; with jitter 0.5 and random 0.5 the first wait is 1000 * (1 - 0.25) = 750. Retry
// 5000 must reach the cap too, although the power itself is beyond what a double holds.
TEST(TileRetryTest, WaitsGrowByTheFactorUpToTheCapLessAShareOfJitter) {
    const TileRetry retry{.maxRetries = 10, .firstDelayMs = 1000, .factor = 2, .maxDelayMs = 30000, .jitter = 0.5};
    struct Row {
        const char* name;
        TileRetry policy;
        int retry;
        double random;
        double ms;
    };
    const Row rows[] = {
        {"first", retry, 1, 0, 1000},
        {"second", retry, 2, 0, 2000},
        {"fifth", retry, 5, 0, 16000},
        {"sixth is capped", retry, 6, 0, 30000},
        {"far beyond", retry, 5000, 0, 30000},
        {"half the jitter", retry, 1, 0.5, 750},
        {"jitter takes at most its share", retry, 3, 0.999999, 4000 * (1 - 0.5 * 0.999999)},
        {"no jitter", {.jitter = 0}, 2, 0.9, 2000},
        {"factor below 1 is 1", {.factor = 0.5, .jitter = 0}, 4, 0, 1000},
        {"jitter above 1 is 1", {.jitter = 3}, 1, 0.25, 750},
        {"negative first wait is 0", {.firstDelayMs = -5}, 3, 0, 0},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(row.policy.delayMs(row.retry, row.random), row.ms) << row.name;
    EXPECT_EQ(TileRetry::none().maxRetries, 0);
    EXPECT_EQ(Tile::getRetry().maxRetries, 0) << "tiles retry only when told to";
}

// Tiles over a scripted server with retries on (1 s, 2 s, 4 s ... without jitter).
class RemoteTileTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // Jitter 0 makes the waits exact, so the tests can stop one millisecond short of them.
        Tile::setRetry({.maxRetries = 3, .firstDelayMs = 1000, .factor = 2, .maxDelayMs = 30000, .jitter = 0});
    }
    void TearDown() override {
        // The retry policy and the cache belong to the class Tile, not to one tile, so they would
        // carry over into later tests.
        Tile::setRetry(TileRetry::none());
        Tile::setCache(nullptr);
        VirtualTimeFixture::TearDown();
    }
    // Runs the throttled queue's tick, then the event loop until the tile's request is answered.
    void loadThrough(Tile& tile) {
        // A failed check here leaves only this helper, not the test that called it.
        scheduler_.advance(100);
        ASSERT_EQ(tile.getStatus(), Tile::LOADING);
        ASSERT_TRUE(test::pumpEventsUntil([&] { return tile.getStatus() != Tile::LOADING; }));
    }

    test::ScriptedTileServer server_;
};

TEST_F(RemoteTileTest, TransientFailureIsAskedAgainAfterEachWaitUntilTheImageComes) {
    // The first two requests fail and the third brings the image.
    server_.script("/t.png", Script{.failures = 2});
    Tile tile;
    tile.start(server_.url("/t.png"));
    loadThrough(tile);
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE) << "waiting to ask again";
    EXPECT_EQ(tile.getRetries(), 1);
    // One millisecond short of the first wait of 1000.
    scheduler_.advance(999);
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE);
    scheduler_.advance(1);  // the wait is over: the load goes back to the throttled queue
    loadThrough(tile);
    EXPECT_EQ(server_.requests("/t.png"), 2);
    EXPECT_EQ(tile.getRetries(), 2);
    scheduler_.advance(1999);
    EXPECT_EQ(server_.requests("/t.png"), 2) << "the second wait is twice the first";
    scheduler_.advance(1);
    loadThrough(tile);
    EXPECT_EQ(tile.getStatus(), Tile::TWEENING);
    EXPECT_TRUE(tile.isVisible());
    EXPECT_EQ(server_.requests("/t.png"), 3);
}

TEST_F(RemoteTileTest, RetriesStopAtTheCapAndTheTileFailsOnce) {
    server_.script("/t.png", Script{.failures = 1000});
    Tile tile;
    int failures = 0;
    tile.onFailed.add([&](Tile&, const LoadError& error) {
        ++failures;
        EXPECT_TRUE(error.transient);
    });
    tile.start(server_.url("/t.png"));
    loadThrough(tile);
    // These are the three waits allowed by maxRetries; with the first request they make the four
    // requests counted below.
    for (double wait : {1000, 2000, 4000}) {
        scheduler_.advance(wait);
        loadThrough(tile);
    }
    EXPECT_EQ(tile.getStatus(), Tile::PENDING);
    EXPECT_EQ(tile.getRetries(), 3);
    EXPECT_EQ(failures, 1);
    scheduler_.advance(60000);
    EXPECT_EQ(server_.requests("/t.png"), 4);
    // After giving up, the tile leaves no timer behind that could start another request.
    EXPECT_EQ(scheduler_.getScheduledTimerCount(), 0u);

    tile.start(server_.url("/t.png"));  // started again: a fresh count
    loadThrough(tile);
    EXPECT_EQ(tile.getStatus(), Tile::QUEUE);
    EXPECT_EQ(tile.getRetries(), 1);
}

TEST_F(RemoteTileTest, FailuresThatWillNotPassAreNotRetried) {
    // The server answers this path, but the body is no image; asking again would bring the same,
    // as with the 404.
    server_.script("/garbage.png", Script{.body = "<html>not a tile</html>"});
    const char* paths[] = {"/not-scripted-404", "/garbage.png"};
    for (const char* path : paths) {
        Tile tile;
        tile.start(server_.url(path));
        loadThrough(tile);
        EXPECT_EQ(tile.getStatus(), Tile::PENDING) << path;
        // Twice the longest wait of 30000, so a retry would have started by now.
        scheduler_.advance(60000);
        EXPECT_EQ(server_.requests(path), 1) << path;
        EXPECT_EQ(tile.getRetries(), 0) << path;
    }
}

TEST_F(RemoteTileTest, CancelledTileAsksNoMoreWhileItWaits) {
    server_.script("/t.png", Script{.failures = 1000});
    Tile tile;
    tile.start(server_.url("/t.png"));
    loadThrough(tile);
    ASSERT_EQ(tile.getStatus(), Tile::QUEUE);
    // Cancelling has to drop the waiting timer as well as the status, or the tile would ask again
    // after its wait.
    tile.cancel();
    EXPECT_EQ(tile.getStatus(), Tile::PENDING);
    EXPECT_EQ(scheduler_.getScheduledTimerCount(), 0u);
    scheduler_.advance(60000);
    EXPECT_EQ(server_.requests("/t.png"), 1);
}

// A source whose address is the server's path "/" + the cell's id.
class IdSource : public TileLayer {
public:
    // Keeps only a reference, so the server must outlive the layer; the fixture's server does.
    explicit IdSource(const test::ScriptedTileServer& server) : TileLayer("remote", nullptr), server_(server) {}
    std::string getTileUrl(const Cell& cell) override { return server_.url("/" + cell.id); }

private:
    const test::ScriptedTileServer& server_;
};

TEST_F(RemoteTileTest, TilesWhoseCellsLeftTheViewAskNoMore) {
    auto space = std::make_shared<Space>(Settings::googleSettings());
    auto root = std::make_shared<LayerManager>(space);
    auto layer = root->add(std::make_shared<IdSource>(server_));
    root->setScreen(256, 256);
    root->setCenter(space->getCenter(), 16);
    // The tiles exist, but none has asked yet, as the scheduler has not advanced since they were
    // made. The scripts are thus in place before the first request.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i) {
        paths.push_back("/" + layer->getActive().getTileAt(i)->getName());
        server_.script(paths.back(), Script{.failures = 1000});
    }
    ASSERT_FALSE(paths.empty());
    scheduler_.advance(500);  // the throttled queue starts them all, well before the first retry
    // A count of 1 means that the first request has failed and the tile is in its first wait.
    const auto allWaiting = [&] {
        for (std::size_t i = 0; i < layer->getActive().numTiles(); ++i) {
            if (layer->getActive().getTileAt(i)->getRetries() != 1) return false;
        }
        return true;
    };
    ASSERT_TRUE(test::pumpEventsUntil(allWaiting));

    // 2048 pixels is eight times the width of the screen.
    root->doMove(-256 * 8, 0);  // every cell leaves; the cells that come are not scripted (404)
    for (const std::string& path : paths) EXPECT_EQ(layer->getActive().getTile(path.substr(1)), nullptr) << path;
    // Far beyond the first wait of 1000, so an old retry still pending would fire here, while the
    // queue starts the new tiles.
    scheduler_.advance(60000);
    TileGrid& grid = layer->getActive();
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        for (std::size_t i = 0; i < grid.numTiles(); ++i) {
            if (server_.requests("/" + grid.getTileAt(i)->getName()) == 0) return false;
        }
        return true;
    }));
    // The condition is never true, so the event loop runs for the whole time allowed.
    test::pumpEventsUntil([] { return false; }, 50);  // time for a stray request to arrive
    for (const std::string& path : paths) EXPECT_EQ(server_.requests(path), 1) << path;
    // The tiles came back from the pool for the new cells: no wait of their old cells goes on.
    for (std::size_t i = 0; i < grid.numTiles(); ++i)
        EXPECT_EQ(server_.requests("/" + grid.getTileAt(i)->getName()), 1);
}

// The first run fetches the image and fills the cache. The second uses a new Tile, so only the
// cache can supply the image without a request, and max-age keeps the entry fresh for an hour.
TEST_F(RemoteTileTest, FreshTileFromTheDiskCacheNeedsNoRequest) {
    const test::TempFolder temp;
    Tile::setCache(std::make_shared<TileDiskCache>(temp.path()));
    server_.script("/t.png", Script{.cacheControl = "max-age=3600"});
    for (int run = 0; run < 2; ++run) {
        Tile tile;
        tile.start(server_.url("/t.png"));
        loadThrough(tile);
        EXPECT_EQ(tile.getStatus(), Tile::TWEENING) << run;
    }
    EXPECT_EQ(server_.requests("/t.png"), 1);
}

}  // namespace
}  // namespace vqmap

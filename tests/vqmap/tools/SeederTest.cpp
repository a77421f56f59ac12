/*
 * Runs the tile seeder against a test tile server on virtual time and checks what it asks for,
 * when it asks and what its store holds at the end. A typical test plants faults on the server,
 * opens a store, makes a seeder over it and hands that to the fixture's run(), which alternates
 * real network events with small steps of the virtual clock. The seeder's own counts are then
 * compared with what the server saw. The server and the temporary folder last for a whole test, so
 * tests that run the seeder more than once reset the server's counts in between.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FolderStore.hpp"
#include "MbTilesStore.hpp"
#include "PyramidCheck.hpp"
#include "SeedTileServer.hpp"
#include "Seeder.hpp"
#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap::test {
namespace {

using vqmap_seed::FolderStore;
using vqmap_seed::MbTilesStore;
using vqmap_seed::Seeder;
using vqmap_seed::TileCover;
using vqmap_seed::TileId;
using vqmap_seed::TileStore;
using vqmap_seed::TileTemplate;

// Around Taipei 101: 2 x 3 tiles at level 12, 4 x 4 at level 13.
const vqmap::Extent kBox{121.5, 25.0, 121.6, 25.1};
constexpr int kFirst = 12, kLast = 13;
// 2 x 3 = 6 tiles at level 12 and 4 x 4 = 16 at level 13. The expected counts below build on this
// sum, so it changes with kBox and the levels; the first test checks it against the real cover.
constexpr int kTiles = 22;
// At 5 requests a second one request is due every 200 ms, which is four steps. Times that a test
// reads between steps are therefore exact only to 50 ms.
constexpr double kStepMs = 50;
constexpr double kRate = 5;

// Takes the cover by value on purpose: next() uses up the copy, and the caller can still hand its
// own cover, at its start, to a seeder.
std::vector<TileId> tilesOf(TileCover cover) {
    std::vector<TileId> tiles;
    TileId t;
    while (cover.next(t)) tiles.push_back(t);
    return tiles;
}

// Limits left unset keep the defaults of Seeder::Limits. The expected times and request counts
// below depend on these values: the rate gives the shortest run and the two connections the bound
// on mostAtOnce().
Seeder::Limits testLimits() {
    Seeder::Limits limits;
    limits.rate = kRate;
    limits.connections = 2;
    limits.timeoutMs = 3000;
    limits.backoffMs = 500;
    limits.maxBackoffMs = 8000;
    return limits;
}

// The colour at the middle of stored tile data, or 1 (no colour) when it is no image.
unsigned colourOf(const std::vector<std::uint8_t>& bytes) {
    const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    // The mask drops the alpha byte, so the result compares with the server's plain RGB colour.
    return image.isNull() ? 1u : image.pixel(128, 128) & 0xFFFFFFu;
}

class SeederTest : public VirtualTimeFixture {
protected:
    // Opens the store at a fixed place in the test's folder, so a second call finds what an
    // earlier run left there; the test of a run cut short relies on it. The failure check is an
    // EXPECT because the ASSERT macros work only in functions that return void.
    std::unique_ptr<TileStore> openStore(bool mbtiles) {
        if (!mbtiles) return std::make_unique<FolderStore>(temp_.path() / "tiles");
        std::string error;
        auto store = MbTilesStore::open(temp_ / "tiles.mbtiles", error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::unique_ptr<Seeder> makeSeeder(TileStore& store, Seeder::Limits limits = testLimits(),
                                       TileCover cover = TileCover(kBox, kFirst, kLast)) {
        std::string error;
        const auto url = TileTemplate::parse(server_.templateUrl(), error);
        EXPECT_TRUE(url) << error;
        return std::make_unique<Seeder>(*url, cover, store, limits, Seeder::userAgent());
    }
    // The same fault for every tile of the cover.
    void faultEverywhere(SeedTileServer::Fault fault, TileCover cover = TileCover(kBox, kFirst, kLast)) {
        // Faults are kept per path, so each tile of the cover gets its own. A fault with a count,
        // such as {1, 429}, then strikes every tile once, not just the first request of the run.
        for (const TileId& t : tilesOf(cover))
            server_.setFault(SeedTileServer::pathOf(t.z, static_cast<int>(t.x), static_cast<int>(t.y)), fault);
    }
    // Each step lets the network do all it can (every request in flight answered or parked),
    // checks that the server has seen no more requests than the rate allows by now, then moves
    // virtual time on by kStepMs.
    void run(Seeder& seeder, const std::function<void()>& eachStep = {}) {
        // Virtual seconds, whereas advance() takes milliseconds. The rate check and elapsed_ are
        // both measured from here, as the clock has already moved when a test calls run() again.
        const double start = scheduler_.now();
        seeder.start();
        // The cap stops a seeder that never finishes: 20000 steps of 50 ms are 1000 virtual
        // seconds. An ASSERT that fails in here leaves only run(), and the calling test goes on
        // with its own checks.
        for (int step = 0; step < 20000 && !seeder.isFinished(); ++step) {
            // Time may move only once the network is quiet, or a reply still on its way would seem
            // to take virtual time and could run into the timeout. Quiet means that whatever is in
            // flight is parked at the server. A parked request stays counted there after the
            // seeder has timed it out, hence the subtraction: with 3 parked and 2 timed out, 1 is
            // still in flight.
            ASSERT_TRUE(pumpEventsUntil([&] {
                return seeder.isFinished() ||
                       seeder.inFlight() == server_.parked() - static_cast<int>(seeder.counts().timeouts);
            }));
            // One request may go out at once and one more for each 1 / kRate seconds: after 0.6 s
            // that is 0.6 x 5 + 1 = 4. The 1e-9 keeps a product that rounds to just under a whole
            // number from losing a request to floor().
            ASSERT_LE(server_.requests(), std::floor((scheduler_.now() - start) * kRate + 1e-9) + 1) << step;
            if (eachStep) eachStep();
            scheduler_.advance(kStepMs);
        }
        ASSERT_TRUE(seeder.isFinished());
        elapsed_ = scheduler_.now() - start;
    }

    SeedTileServer server_;
    TempFolder temp_;
    // Virtual seconds the last run() took; set only when that run got to its end.
    double elapsed_ = 0;
};

TEST_F(SeederTest, FetchesEveryTileUnderItsRateAndStoresWhatTheAppReads) {
    const std::vector<TileId> tiles = tilesOf(TileCover(kBox, kFirst, kLast));
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(kTiles));
    for (const bool mbtiles : {true, false}) {
        SCOPED_TRACE(mbtiles ? "mbtiles" : "folder");
        // Both passes share one server. Without the reset the second would see the 22 requests of
        // the first as well.
        server_.resetCounts();
        {
            // The store is declared before the seeder that works on it, so the seeder goes first
            // when the block ends. Both are gone before the output is opened for reading below.
            auto store = openStore(mbtiles);
            auto seeder = makeSeeder(*store);
            run(*seeder);
            EXPECT_EQ(seeder->counts().fetched, kTiles);
            EXPECT_EQ(seeder->counts().failed + seeder->counts().skipped, 0);
            EXPECT_EQ(seeder->counts().requests, kTiles);
            std::string error;
            ASSERT_TRUE(store->describe({"t", kBox, kFirst, kLast, "Test data"}, error)) << error;
        }
        EXPECT_EQ(server_.requests(), kTiles);
        // 22 starts have 21 gaps of 0.2 s between them, so the run takes at least 4.2 virtual
        // seconds.
        EXPECT_GE(elapsed_, (kTiles - 1) / kRate);  // starts at least 1 / rate apart
        EXPECT_EQ(server_.userAgents(), std::vector<std::string>{Seeder::userAgent()});
        EXPECT_LE(server_.mostAtOnce(), 2);

        // What the check tool and the tile layer read: every tile there, each the server's.
        const std::string out = mbtiles ? temp_ / "tiles.mbtiles" : temp_ / "tiles";
        std::vector<vqmap_bake::PyramidCheck::LevelReport> reports;
        std::string error;
        ASSERT_TRUE(vqmap_bake::PyramidCheck::run(out, vqmap::Settings::googleSettings(), kBox, kFirst, kLast, 0,
                                                  reports, error))
            << error;
        for (const auto& r : reports) EXPECT_TRUE(r.complete()) << r.level;
        const auto reader = vqmap::MbTilesReader::open(out);
        for (const TileId& t : tiles) {
            std::vector<std::uint8_t> bytes;
            if (mbtiles) {
                std::string message;
                ASSERT_EQ(reader->readTile(t.z, t.x, t.y, 1 << 20, bytes, message), vqmap::MbTilesReader::Status::Ok);
            } else {
                const std::string text =
                    TempFolder::readBytes(FolderStore(temp_.path() / "tiles").tilePath(t, "png").string());
                bytes.assign(text.begin(), text.end());
            }
            EXPECT_EQ(colourOf(bytes), SeedTileServer::colourOf(t.z, static_cast<int>(t.x), static_cast<int>(t.y)));
        }
    }
}

TEST_F(SeederTest, RetriesWhatMayPassAndGivesUpOnTheRest) {
    const std::vector<TileId> tiles = tilesOf(TileCover(kBox, kFirst, kLast));
    std::vector<std::string> paths;
    for (const TileId& t : tiles)
        paths.push_back(SeedTileServer::pathOf(t.z, static_cast<int>(t.x), static_cast<int>(t.y)));
    // Each row's fault goes to the tile of the same index. The first number of a fault is how
    // often it strikes, with -1 for every time: {2, 503} gives two refusals and then the tile, 3
    // requests in all. A failure that persists ends after 4 requests, while a 404 is not asked
    // again.
    struct Row {
        const char* what;
        SeedTileServer::Fault fault;
        int requests;
        bool stored;
    } rows[] = {
        {"503 twice", {2, 503}, 3, true},
        {"500 always", {-1, 500}, 4, false},
        {"404", {-1, 404}, 1, false},
        {"an HTML page sent with 200", {1, 200}, 2, true},
        {"stalled", {0, 200, 0, true}, 2, true},
        {"429 with Retry-After: 4", {1, 429, 4}, 2, true},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) server_.setFault(paths[i], rows[i].fault);

    auto store = openStore(true);
    auto seeder = makeSeeder(*store);
    double firstAsked = -1, againAsked = -1;  // the 429 tile's two requests, virtual seconds
    run(*seeder, [&] {
        // Index 5 is the 429 row, so this moves with the order of the rows above.
        const int n = server_.requests(paths[5]);
        if (n >= 1 && firstAsked < 0) firstAsked = scheduler_.now();
        if (n >= 2 && againAsked < 0) againAsked = scheduler_.now();
    });

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(server_.requests(paths[i]), rows[i].requests);
        EXPECT_EQ(store->has(tiles[i]), rows[i].stored);
    }
    // Retry-After asks for 4 s. The first request may be noticed up to one step late, which
    // shortens the measured gap, so 3.95 s is enough.
    EXPECT_GE(againAsked - firstAsked, 4 - kStepMs / 1000);
    const auto& counts = seeder->counts();
    EXPECT_EQ(counts.fetched, kTiles - 2);
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(counts.timeouts, 1);
    // Retries by row: two after the 503s, three after the 500s, none for the 404 and one each for
    // the HTML page, the stall and the 429. These 8 come on top of the 22 first requests.
    EXPECT_EQ(counts.retries, 2 + 3 + 1 + 1 + 1);
    EXPECT_EQ(counts.requests, kTiles + 8);
    EXPECT_LE(server_.mostAtOnce(), 2);
    std::vector<std::string> reasons;  // in the order the tiles were given up on
    for (const auto& f : seeder->failures()) reasons.push_back(f.reason);
    // The 404 comes first although its tile lies later in the cover: it is given up at its first
    // answer, while the 500 has to go through its waits and four attempts.
    EXPECT_EQ(reasons, (std::vector<std::string>{"HTTP 404", "HTTP 500 (4 attempts)"}));
}

TEST_F(SeederTest, ARunCutShortGoesOnWhereItStopped) {
    for (const bool mbtiles : {true, false}) {
        SCOPED_TRACE(mbtiles ? "mbtiles" : "folder");
        server_.resetCounts();
        {
            auto store = openStore(mbtiles);
            auto seeder = makeSeeder(*store);
            seeder->onProgress = [&] {
                // Stopping from inside the progress callback must keep the count at exactly 7,
                // which the second run then finds in the store as skipped.
                if (seeder->counts().fetched == 7) seeder->stop();
            };
            run(*seeder);
            EXPECT_TRUE(seeder->wasStopped());
            EXPECT_EQ(seeder->counts().fetched, 7);
        }
        server_.resetCounts();
        // A new store and a new seeder on the same path, as after a restart: only what was stored
        // carries over.
        auto store = openStore(mbtiles);
        auto seeder = makeSeeder(*store);
        run(*seeder);
        EXPECT_FALSE(seeder->wasStopped());
        EXPECT_EQ(seeder->counts().skipped, 7);
        EXPECT_EQ(seeder->counts().fetched, kTiles - 7);
        EXPECT_EQ(server_.requests(), kTiles - 7);  // nothing stored is asked again
        for (const TileId& t : tilesOf(TileCover(kBox, kFirst, kLast))) EXPECT_TRUE(store->has(t));
        std::filesystem::remove_all(temp_.path() / "tiles");
        std::filesystem::remove_all(temp_.path() / "tiles.mbtiles");
    }
}

TEST_F(SeederTest, ACoverAlreadyStoredAsksNothingAndFinishesAtOnce) {
    auto store = openStore(true);
    std::string error;
    for (const TileId& t : tilesOf(TileCover(kBox, kFirst, kLast)))
        ASSERT_TRUE(store->put(t, vqmap::test::solidPng(0x123456), error)) << error;
    auto seeder = makeSeeder(*store);
    bool finished = false;
    // Set before start(), since with nothing to fetch the run ends inside that call. No events are
    // pumped and no time passes here.
    seeder->onFinished = [&] { finished = true; };
    seeder->start();
    EXPECT_TRUE(finished);
    EXPECT_EQ(seeder->counts().skipped, kTiles);
    EXPECT_EQ(seeder->counts().requests, 0);
}

// A request that times out for the last time, or a reply over the size cap, still leads to the
// next request and, once every tile is done, to the end of the run.
TEST_F(SeederTest, EveryWayARequestEndsLeadsOnToTheEnd) {
    // The box is far smaller than a tile, which spans 360 / 4096, about 0.088 degrees, at level
    // 12. One tile at four attempts gives the 4 requests, 4 timeouts and 1 failure of the second
    // row.
    const TileCover oneTile(vqmap::Extent{121.5, 25.0, 121.5001, 25.0001}, 12, 12);
    struct Row {
        const char* what;
        TileCover cover;
        SeedTileServer::Fault fault;
        std::size_t maxTileBytes;
        std::int64_t requests, failed, timeouts;
    } rows[] = {
        {"replies over the cap", TileCover(kBox, kFirst, kLast), {}, 40, kTiles, kTiles, 0},
        // Last: what the server parks stays parked, which run() counts on.
        {"a server that never answers", oneTile, {-1, 200, 0, true}, 16u << 20, 4, 1, 4},
    };
    // With a cap of 40 bytes every reply is too large and is not tried again, so 22 tiles make 22
    // requests and 22 failures.
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        server_.resetCounts();
        std::filesystem::remove(temp_ / "tiles.mbtiles");
        faultEverywhere(row.fault, row.cover);
        auto store = openStore(true);
        Seeder::Limits limits = testLimits();
        limits.maxTileBytes = row.maxTileBytes;
        auto seeder = makeSeeder(*store, limits, row.cover);
        run(*seeder);
        EXPECT_EQ(seeder->counts().requests, row.requests);
        EXPECT_EQ(seeder->counts().failed, row.failed);
        EXPECT_EQ(seeder->counts().timeouts, row.timeouts);
        EXPECT_EQ(seeder->counts().fetched, 0);
    }
}

// A Retry-After on a 429 holds back every tile, not only the one refused.
TEST_F(SeederTest, RetryAfterPausesTheWholeHost) {
    const TileId first = tilesOf(TileCover(kBox, kFirst, kLast))[0];
    server_.setFault(SeedTileServer::pathOf(first.z, static_cast<int>(first.x), static_cast<int>(first.y)),
                     {1, 429, 30});
    auto store = openStore(true);
    auto seeder = makeSeeder(*store);
    double pausedAt = -1;
    int requestsThen = 0;
    run(*seeder, [&] {
        if (pausedAt < 0 && seeder->counts().throttled == 1) {
            pausedAt = scheduler_.now();
            requestsThen = server_.requests();
        }
        // The pause may have begun up to a step before it was noticed, so the check stops one step
        // short, at 29.95 s. Until then the server's count must not move, whichever tile is next.
        if (pausedAt >= 0 && scheduler_.now() < pausedAt + 30 - kStepMs / 1000) {
            ASSERT_EQ(server_.requests(), requestsThen) << scheduler_.now() - pausedAt << " s into the pause";
        }
    });
    EXPECT_GE(pausedAt, 0);
    EXPECT_EQ(seeder->counts().fetched, kTiles);
    EXPECT_EQ(seeder->rate(), kRate);  // one 429 does not lower the rate
}

TEST_F(SeederTest, ARetryAfterBeyondTheLongestPauseEndsTheRun) {
    faultEverywhere({-1, 429, 99999});
    auto store = openStore(true);
    auto seeder = makeSeeder(*store);
    run(*seeder);
    // The 99999 seconds of the header in milliseconds. The run ends rather than waiting that long.
    EXPECT_EQ(seeder->refusedForMs(), 99999000);
    EXPECT_LE(server_.requests(), 2);  // what was in flight when the first answer came
    EXPECT_EQ(seeder->counts().fetched, 0);
}

TEST_F(SeederTest, RepeatedTooManyRequestsLowerTheRateForTheRestOfTheRun) {
    faultEverywhere({1, 429});
    auto store = openStore(true);
    auto seeder = makeSeeder(*store);
    run(*seeder);
    EXPECT_EQ(seeder->counts().fetched, kTiles);
    // Each tile is refused once and then served, which makes 44 requests with 22 of them
    // throttled.
    EXPECT_EQ(seeder->counts().throttled, kTiles);
    EXPECT_EQ(seeder->rate(), kRate * Seeder::kSlowestRateShare);
    // 44 requests at a quarter of the rate, 1.25 a second, would take 35.2 s; at the full rate
    // they would need about 8.6 s. Passing the larger figure shows that the slowdown was applied,
    // not just reported by rate().
    EXPECT_GT(elapsed_, 2 * kTiles / (kRate / 4));  // most requests at a sixteenth of the rate
}

// A store that keeps batches of four and has room for two: the third batch is lost with the disk.
class FillingStore : public TileStore {
public:
    bool has(const TileId&) override { return false; }
    bool put(const TileId&, std::string_view, std::string& error) override {
        // The flush runs only when the fourth tile of a batch arrives. If it fails, that tile is
        // taken back out of pending_, since put() reports it as not accepted, and the three before
        // it stay pending.
        if (++pending_ < 4 || flush(error)) return true;
        --pending_;
        return false;
    }
    bool flush(std::string& error) override {
        // Checked before either counter changes, so a failed flush leaves both as they were and
        // can be tried again.
        if (durable_ + pending_ > 8) {
            error = "No space left on device";
            return false;
        }
        durable_ += pending_;
        pending_ = 0;
        return true;
    }
    std::int64_t pending() const override { return pending_; }
    bool describe(const vqmap_seed::SeedDescription&, std::string&) override { return true; }
    std::int64_t durable_ = 0;
    std::int64_t pending_ = 0;
};

TEST_F(SeederTest, AStoreThatFillsUpCountsOnlyWhatItKept) {
    FillingStore store;
    auto seeder = makeSeeder(store);
    run(*seeder);
    EXPECT_EQ(seeder->storeError(), "No space left on device");
    EXPECT_EQ(store.durable_, 8);
    // Eleven puts had returned true by the time the store failed, but the three still pending were
    // never written. The seeder must not count them as fetched.
    EXPECT_EQ(seeder->counts().fetched, 8);
}

}  // namespace
}  // namespace vqmap::test

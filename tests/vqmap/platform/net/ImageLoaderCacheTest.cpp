/*
 * Runs an image loader with a disk cache against a scripted local server and tells cached answers
 * from fetched ones by the server's request counts. The cache reads its time from a fixture field,
 * so tests age an entry by adding seconds to that field instead of waiting. A helper turns one
 * asynchronous load into a plain result by pumping events until a listener fires. The usual course
 * is to script a reply, load, move the clock, load again and compare colours, counts and cache
 * contents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/PumpEvents.hpp"
#include "support/ScriptedTileServer.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"

namespace vqmap {
namespace {

using Script = test::ScriptedTileServer::Script;

// Replies scripted without a body are expected to show kFirst; kSecond is painted into a
// replacement image, so the colour tells which version a load returned.
constexpr unsigned kFirst = 0x3366CC, kSecond = 0xCC6633;

// What one load gave: the colour of its image, or its error.
struct Outcome {
    std::optional<unsigned> colour;
    std::optional<LoadError> error;
};

// Members are destroyed in reverse order, so the temporary folder and now_, which the cache's
// clock reads through this, outlive the cache and the loader.
class ImageLoaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache_ = std::make_shared<TileDiskCache>(temp_.path(), 1 << 20, [this] { return now_; });
        loader_.setCache(cache_);
    }

    // The listeners write to locals by reference, so they are removed before the return; left in
    // place, the next load would write to variables that no longer exist. If neither fires in
    // time, the check fails and both fields stay empty.
    Outcome load(const std::string& address) {
        Outcome outcome;
        bool done = false;
        loader_.onComplete.add([&](const std::shared_ptr<BitmapData>& b) {
            // The mask drops the alpha byte, so the value compares directly with the 0xRRGGBB
            // constants.
            outcome.colour = b->getPixel32(1, 1) & 0xFFFFFF;
            done = true;
        });
        loader_.onError.add([&](const LoadError& e) {
            outcome.error = e;
            done = true;
        });
        loader_.load(address);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return done; })) << address;
        loader_.onComplete.removeAll();
        loader_.onError.removeAll();
        return outcome;
    }

    test::TempFolder temp_;
    // Thu, 29 Feb 2024 12:00:00 GMT in epoch seconds, which puts the Expires of 13:00 used below
    // 3600 s ahead.
    double now_ = 1709208000;
    std::shared_ptr<TileDiskCache> cache_;
    ImageLoader loader_;
    test::ScriptedTileServer server_;
};

TEST_F(ImageLoaderCacheTest, FreshEntryIsServedWithoutARequestAndAStaleOneIsRevalidated) {
    server_.script("/a.png", Script{.cacheControl = "max-age=60", .etag = "\"v1\""});
    const std::string url = server_.url("/a.png");
    EXPECT_EQ(load(url).colour, kFirst);
    EXPECT_EQ(load(url).colour, kFirst);
    EXPECT_EQ(server_.requests("/a.png"), 1) << "fresh: from the disk";

    // One second past the 60 s lifetime. The copy is stale but still on disk, so the request
    // carries its ETag and a 304 is enough to keep using it.
    now_ += 61;
    EXPECT_EQ(load(url).colour, kFirst);
    auto counts = server_.counts("/a.png");
    EXPECT_EQ(counts.requests, 2);
    EXPECT_EQ(counts.notModified, 1);
    EXPECT_EQ(counts.lastIfNoneMatch, "\"v1\"");
    EXPECT_EQ(load(url).colour, kFirst);
    EXPECT_EQ(server_.requests("/a.png"), 2) << "the 304 made it fresh for another 60 s";

    // Body and ETag change together, so the stored "v1" no longer matches and the server has to
    // send the whole new image.
    server_.script("/a.png",
                   Script{.body = test::solidPng(kSecond, 8), .cacheControl = "max-age=60", .etag = "\"v2\""});
    now_ += 61;
    EXPECT_EQ(load(url).colour, kSecond) << "changed on the server: the new image";
    EXPECT_EQ(load(url).colour, kSecond);
    counts = server_.counts("/a.png");
    EXPECT_EQ(counts.requests, 3);
    // Still 1: the third request was answered with a full reply, not another 304.
    EXPECT_EQ(counts.notModified, 1);
}

TEST_F(ImageLoaderCacheTest, HeadersDecideWhatIsKeptAndWhenItIsAskedForAgain) {
    struct Row {
        const char* name;
        Script script;
        // 1 when the second load came from the disk, 2 when the server was asked again.
        int requestsForTwoLoads;
        int notModified;
        // Being kept and being fresh are separate matters: the "nothing said" row is stored and
        // still asks the server on the second load.
        bool kept;
    };
    const Row rows[] = {
        {"max-age", {.cacheControl = "max-age=600"}, 1, 0, true},
        {"Expires an hour ahead", {.expires = "Thu, 29 Feb 2024 13:00:00 GMT"}, 1, 0, true},
        {"Expires 0", {.expires = "0", .etag = "\"e\""}, 2, 1, true},
        {"no-store", {.cacheControl = "no-store, max-age=600"}, 2, 0, false},
        {"no-cache with an ETag", {.cacheControl = "no-cache", .etag = "\"n\""}, 2, 1, true},
        {"Last-Modified only", {.lastModified = "Thu, 29 Feb 2024 11:00:00 GMT"}, 2, 0, true},
        {"nothing said", {}, 2, 0, true},
    };
    int serial = 0;
    for (const Row& row : rows) {
        // A path of its own gives each row fresh counters and a cache entry that no other row has
        // touched.
        const std::string path = "/rows/" + std::to_string(serial++) + ".png";
        server_.script(path, row.script);
        EXPECT_EQ(load(server_.url(path)).colour, kFirst) << row.name;
        // The clock has not moved since the first load, so a second request here comes from the
        // headers alone, not from age.
        EXPECT_EQ(load(server_.url(path)).colour, kFirst) << row.name;
        const auto counts = server_.counts(path);
        EXPECT_EQ(counts.requests, row.requestsForTwoLoads) << row.name;
        EXPECT_EQ(counts.notModified, row.notModified) << row.name;
        EXPECT_EQ(cache_->contains(server_.url(path)), row.kept) << row.name;
        // This row expects no 304, so the conditional count is what shows that the date was sent
        // back. It is 1 of 2 requests, since the first load had no date to send.
        if (row.script.lastModified.size()) {
            EXPECT_EQ(counts.conditional, 1) << row.name << ": If-Modified-Since";
        }
    }
}

TEST_F(ImageLoaderCacheTest, NoStoreReplyDropsTheCopyKeptBefore) {
    server_.script("/a.png", Script{.cacheControl = "max-age=1"});
    load(server_.url("/a.png"));
    ASSERT_TRUE(cache_->contains(server_.url("/a.png")));
    server_.script("/a.png", Script{.cacheControl = "no-store"});
    // Two seconds exceed the max-age of 1, so the next load goes to the server and meets the
    // no-store reply. Without this step the disk copy would answer.
    now_ += 2;
    // The caller still gets the image; no-store governs just what stays on disk.
    EXPECT_EQ(load(server_.url("/a.png")).colour, kFirst);
    EXPECT_FALSE(cache_->contains(server_.url("/a.png")));
}

TEST_F(ImageLoaderCacheTest, StaleCopyStandsInOnlyForFailuresThatMayPass) {
    struct Row {
        const char* name;
        std::string cacheControl;
        int failStatus;  // 0: the server is gone
        bool servedStale;
    };
    const Row rows[] = {
        {"503", "max-age=1", 503, true},
        {"server gone", "max-age=1", 0, true},
        {"404", "max-age=1", 404, false},
        {"503, must-revalidate", "max-age=1, must-revalidate", 503, false},
    };
    for (const Row& row : rows) {
        // Each row needs its own server because one of them destroys it.
        auto server = std::make_unique<test::ScriptedTileServer>();
        server->script("/a.png", Script{.cacheControl = row.cacheControl});
        // Taken while the server exists, since the row that removes it still has to load this
        // address afterwards.
        const std::string url = server->url("/a.png");
        ASSERT_EQ(load(url).colour, kFirst) << row.name;
        now_ += 2;
        if (row.failStatus == 0) {
            server.reset();
        } else {
            // Replaces the good reply, so the request for the now stale copy meets the row's error
            // status.
            server->script("/a.png", Script{.failures = 1, .failStatus = row.failStatus});
        }
        const Outcome outcome = load(url);
        EXPECT_EQ(outcome.colour.has_value(), row.servedStale) << row.name;
        if (!row.servedStale) {
            EXPECT_TRUE(outcome.error) << row.name;
        }
        if (server) {
            // One request filled the cache and one failed, so the loader asked the server before
            // turning to its stale copy and did not repeat the failed request.
            EXPECT_EQ(server->requests("/a.png"), 2) << row.name;
        }
    }
}

TEST_F(ImageLoaderCacheTest, FailuresSayWhetherTheyMayPass) {
    server_.script("/garbage.png", Script{.body = "<html>not a tile</html>", .cacheControl = "max-age=600"});
    // Each status gets its own path and one failure, which covers the single load made of it
    // below. 404 needs no script: an unscripted path gives it.
    for (int status : {408, 429, 500, 502, 503, 504, 400, 401, 403, 501})
        server_.script("/status/" + std::to_string(status), Script{.failures = 1, .failStatus = status});
    struct Row {
        std::string address;
        // True when a later try might succeed: a refused connection, 408, 429, and the listed 5xx
        // codes apart from 501. A bad image or a missing file is lasting.
        bool transient;
    };
    std::vector<Row> rows = {
        {server_.url("/not-scripted-404"), false},
        {server_.url("/garbage.png"), false},
        {"http://127.0.0.1:1/a.png", true},  // nothing listens on port 1: refused
        {temp_ / "missing.png", false},
    };
    for (int status : {408, 429, 500, 502, 503, 504})
        rows.push_back({server_.url("/status/" + std::to_string(status)), true});
    for (int status : {400, 401, 403, 501}) rows.push_back({server_.url("/status/" + std::to_string(status)), false});
    for (const Row& row : rows) {
        const Outcome outcome = load(row.address);
        // An assertion, because the next line reads through the error.
        ASSERT_TRUE(outcome.error) << row.address;
        EXPECT_EQ(outcome.error->transient, row.transient) << row.address << ": " << outcome.error->message;
    }
    EXPECT_FALSE(cache_->contains(server_.url("/garbage.png"))) << "bytes that are no image are not kept";
    // The reply allowed 600 s of reuse, yet a second load has to ask again, as its bytes were not
    // kept: 2 requests.
    load(server_.url("/garbage.png"));
    EXPECT_EQ(server_.requests("/garbage.png"), 2);
}

}  // namespace
}  // namespace vqmap

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TileCover.hpp"
#include "TileTemplate.hpp"

class QNetworkAccessManager;
class QNetworkReply;

namespace vqmap {
class Timer;
}  // namespace vqmap

namespace vqmap_seed {

class TileStore;

// What a run did, tile by tile.
struct SeedCounts {
    std::int64_t total = 0;     // tiles of the cover
    std::int64_t fetched = 0;   // fetched and stored (at the end: and made durable)
    std::int64_t skipped = 0;   // already stored by an earlier run
    std::int64_t failed = 0;    // given up on
    std::int64_t bytes = 0;     // of the tiles fetched
    std::int64_t requests = 0;  // started, retries included
    std::int64_t retries = 0;
    std::int64_t timeouts = 0;
    std::int64_t throttled = 0;  // HTTP 429 replies
    std::int64_t done() const { return fetched + skipped + failed; }
};

// Fetches the tiles of a cover that the store does not hold yet and stores them, politely:
// at most `rate` request starts a second (retries included) and `connections` requests in flight,
// each with the given User-Agent. A request that fails for a reason that may pass (no answer, a
// time-out, HTTP 429 or 5xx, a reply that is no image) is tried again after an exponential
// back-off with jitter, at most `attempts` times in all; a 404 or another refusal is given up at
// once. A 429 or 503 with Retry-After pauses every request to the host for that long; a pause
// longer than maxPauseMs ends the run instead (refusedForMs() says how long the server asked
// for). Each 429 after the first halves the rate for the rest of the run, down to a sixteenth.
//
// All timing is the engine's scheduler (virtual in tests); requests go through Qt's network stack
// on the event loop. Tiles are taken from the cover lazily, so memory does not grow with it. A
// tile is done once: fetched, skipped or failed; onProgress runs after each, onFinished once at the
// end (every tile done, stop(), or a store that cannot write).
class Seeder {
public:
    static constexpr std::size_t kKeptFailures = 10;

    struct Limits {
        double rate = 2;           // request starts per second
        int connections = 2;       // requests in flight at once
        int attempts = 4;          // per tile: the first request and up to three retries
        double timeoutMs = 30000;  // one request, start to last byte
        double backoffMs = 1000;   // before the first retry, doubled for each next one
        double maxBackoffMs = 60000;
        double flushMs = 5000;                 // stored tiles are made durable at least this often
        std::size_t maxTileBytes = 16u << 20;  // a larger reply fails the tile
        double maxPauseMs = 600000;            // the longest Retry-After waited for: 10 minutes
    };
    static constexpr double kSlowestRateShare = 1.0 / 16;  // of the rate asked, after repeated 429s
    struct Failure {
        TileId tile;
        std::string reason;
    };

    Seeder(TileTemplate url, TileCover cover, TileStore& store, Limits limits, std::string userAgent);
    // "vqmap-seed/<version> (tile seeder of the vqmap map engine)".
    static std::string userAgent();
    ~Seeder();
    Seeder(const Seeder&) = delete;
    Seeder& operator=(const Seeder&) = delete;

    void start();
    // Abandons the requests under way and the retries waiting; what is stored stays, flushed.
    void stop();

    bool isFinished() const { return finished_; }
    bool wasStopped() const { return stopped_; }
    int inFlight() const { return static_cast<int>(requests_.size()); }
    const SeedCounts& counts() const { return counts_; }
    // The first kKeptFailures tiles given up on, with why.
    const std::vector<Failure>& failures() const { return failures_; }
    // Why the store could not write (the run then ends); empty otherwise.
    const std::string& storeError() const { return storeError_; }
    // The Retry-After that ended the run, over maxPauseMs; 0 otherwise.
    double refusedForMs() const { return refusedForMs_; }
    // Request starts a second now: the rate asked for, lowered by repeated 429s.
    double rate() const { return rate_; }

    std::function<void()> onProgress;
    std::function<void()> onFinished;

private:
    struct Job {
        TileId tile;
        int attempt = 0;  // requests made for the tile so far
    };
    struct Request {
        Job job;
        QNetworkReply* reply = nullptr;
        std::shared_ptr<vqmap::Timer> timeout;
    };
    enum class Outcome { Stored, Retry, GiveUp };

    void pump();
    bool takeNext(Job& job);
    void begin(const Job& job);
    void handleReply(QNetworkReply* reply);
    void handleTimeout(QNetworkReply* reply);
    // The one place every request ends: the tile is stored, retried or given up, then the next
    // request starts, or the run ends when every tile is done.
    void settle(const Job& job, Outcome outcome, const std::string& reason, double retryAfterMs = 0);
    // A 429 or 503: lowers the rate, pauses the host; false when the pause asked is too long.
    bool holdOff(int status, double retryAfterMs);
    void scheduleRetry(const Job& job, double retryAfterMs);
    void tileDone();
    void finishIfDone();
    void finish();
    void abandon(QNetworkReply* reply);
    void flushStore();

    TileTemplate url_;
    TileCover cover_;
    TileStore& store_;
    Limits limits_;
    std::string userAgent_;
    QNetworkAccessManager* network_;
    std::map<QNetworkReply*, Request> requests_;
    std::deque<Job> ready_;                                                           // retries whose wait is over
    std::map<std::uint64_t, std::pair<Job, std::shared_ptr<vqmap::Timer>>> waiting_;  // retries waiting
    std::uint64_t nextWaitId_ = 0;
    std::shared_ptr<vqmap::Timer> throttle_;
    std::shared_ptr<vqmap::Timer> flushTimer_;
    double nextStartAt_ = 0;  // scheduler seconds
    double rate_;
    double refusedForMs_ = 0;
    bool started_ = false;
    bool coverDone_ = false;
    bool stopped_ = false;
    bool finished_ = false;
    SeedCounts counts_;
    std::vector<Failure> failures_;
    std::string storeError_;
};

}  // namespace vqmap_seed

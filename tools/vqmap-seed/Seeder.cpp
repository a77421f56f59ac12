/*
 * Downloads tiles over the network into a store, driven by timers and network signals. pump()
 * starts requests as the limits allow; a reply, a time-out or an oversized download takes its
 * request out of requests_ and, unless it ends the run, passes through settle(), which counts the
 * tile or queues a retry and calls pump() again. A retry moves from waiting_ to ready_ when its
 * timer fires. The run ends in finish(), either when the cover is walked and all three containers
 * are empty, or early through stop().
 */
#include "Seeder.hpp"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "TileFormat.hpp"
#include "TileStore.hpp"
#include "vqmap/platform/net/qt/NetworkAccess.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap_seed {

namespace {

// Whole seconds of a Retry-After header, in milliseconds; 0 when absent or a date.
double retryAfterMs(const QNetworkReply& reply) {
    bool ok = false;
    // A date does not parse as a number, so ok stays false and the result is 0; "120" gives
    // 120000.
    const int seconds = reply.rawHeader("Retry-After").trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds * 1000.0 : 0;
}

}  // namespace

Seeder::Seeder(TileTemplate url, TileCover cover, TileStore& store, Limits limits, std::string userAgent)
    : url_(std::move(url)),
      cover_(std::move(cover)),
      store_(store),
      limits_(limits),
      userAgent_(std::move(userAgent)),
      network_(new QNetworkAccessManager),
      rate_(limits.rate) {
    // Counted from the member, as the parameter has been moved from by now.
    counts_.total = cover_.count();
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

std::string Seeder::userAgent() {
    return std::string("vqmap-seed/") + VQMAP_VERSION + " (tile seeder of the vqmap map engine)";
}

// Cuts the signals before deleting each reply, so no handler runs on a half-destroyed seeder, and
// deletes the replies before the manager that made them. onFinished does not run from here.
Seeder::~Seeder() {
    for (auto& [reply, request] : requests_) {
        QObject::disconnect(reply, nullptr, network_, nullptr);
        delete reply;
    }
    requests_.clear();
    delete network_;
}

void Seeder::start() {
    if (started_) return;
    started_ = true;
    // Lets the first request start at once.
    nextStartAt_ = vqmap::Scheduler::current().now();
    flushTimer_ = vqmap::Scheduler::current().createTimer(limits_.flushMs);
    flushTimer_->onTimer.add(this, &Seeder::flushStore);
    flushTimer_->start();
    pump();
}

// Also the way a failed store or too long a pause ends the run, so wasStopped() is true for those
// as well as for an interruption.
void Seeder::stop() {
    if (finished_) return;
    stopped_ = true;
    for (auto& [reply, request] : requests_) abandon(reply);
    requests_.clear();
    waiting_.clear();
    ready_.clear();
    finish();
}

// Runs again after each event that may free a slot or make a tile ready. Nothing queues up for the
// rate: when it is too early, one timer calls back and the state is looked at afresh.
void Seeder::pump() {
    if (finished_) return;
    vqmap::Scheduler& scheduler = vqmap::Scheduler::current();
    while (static_cast<int>(requests_.size()) < limits_.connections) {
        const double now = scheduler.now();
        if (now < nextStartAt_) {
            if (!throttle_ || !throttle_->isRunning()) {
                // Scheduler time is in seconds and timers take milliseconds, hence the factor of
                // 1000.
                throttle_ = scheduler.createTimer((nextStartAt_ - now) * 1000, 1);
                throttle_->onTimer.add(this, &Seeder::pump);
                throttle_->start();
            }
            return;
        }
        Job job;
        if (!takeNext(job)) break;
        begin(job);
        // Spaces the starts evenly: at a rate of 2 the next one is due 0.5 s after this one,
        // however fast the replies come.
        nextStartAt_ = now + 1 / rate_;
        if (finished_) return;
    }
    // Reached with all slots taken or no tile to start; the throttled return above skips it, so
    // the end of a run may wait for that timer.
    finishIfDone();
}

// Retries first (they have waited), then the cover's next tile that is not stored yet.
bool Seeder::takeNext(Job& job) {
    if (!ready_.empty()) {
        job = ready_.front();
        ready_.pop_front();
        return true;
    }
    TileId tile;
    while (!coverDone_) {
        if (!cover_.next(tile)) {
            coverDone_ = true;
            break;
        }
        if (!store_.has(tile)) {
            job = Job{tile, 0};
            return true;
        }
        // Stored tiles are passed over in this loop without using a request or a place in the
        // rate.
        ++counts_.skipped;
        tileDone();
    }
    return false;
}

void Seeder::begin(const Job& job) {
    QNetworkRequest request(QUrl(QString::fromStdString(url_.expand(job.tile))));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(userAgent_));
    // Passes by any cached copy, so a retry really asks the server again.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_->get(request);
    Request& entry = requests_[reply];
    entry.job = job;
    // Counts this request, so the first one settles with attempt 1. The number travels with the
    // job through waiting_ and ready_.
    ++entry.job.attempt;
    ++counts_.requests;
    entry.timeout = vqmap::Scheduler::current().createTimer(limits_.timeoutMs, 1);
    entry.timeout->onTimer.add([this, reply] { handleTimeout(reply); });
    entry.timeout->start();
    // network_ is the context object of both connections, which is what lets a disconnect of reply
    // from network_ remove these lambdas.
    QObject::connect(reply, &QNetworkReply::finished, network_, [this, reply] { handleReply(reply); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, network_, [this, reply](qint64 received, qint64 total) {
        const auto cap = static_cast<qint64>(limits_.maxTileBytes);
        // Qt reports a total of -1 when the length is unknown, so the bytes received are checked
        // too. A reply of exactly the cap passes.
        if (received <= cap && total <= cap) return;
        const auto it = requests_.find(reply);
        if (it == requests_.end()) return;
        // Copied out, as the erase destroys the entry that holds it.
        const Job failed = it->second.job;
        requests_.erase(it);
        QObject::disconnect(reply, nullptr, network_, nullptr);
        reply->deleteLater();  // inside its own signal: deleted on the next turn
        reply->abort();
        settle(failed, Outcome::GiveUp, "reply larger than " + std::to_string(cap) + " bytes");
    });
}

void Seeder::handleTimeout(QNetworkReply* reply) {
    const auto it = requests_.find(reply);
    if (it == requests_.end()) return;
    const Job job = it->second.job;
    requests_.erase(it);  // drops this timer, which allows it inside its own firing
    abandon(reply);
    ++counts_.timeouts;
    settle(job, Outcome::Retry, "timed out");
}

// Sorts a reply by HTTP status first and by Qt's error second, because Qt also sets an error for
// HTTP failures. Status is 0 when there was no HTTP answer, as with a lost connection or a file:
// address. A 200 whose transfer broke off still has an error and is retried.
void Seeder::handleReply(QNetworkReply* reply) {
    const auto it = requests_.find(reply);
    if (it == requests_.end()) return;
    const Job job = it->second.job;
    // Must come before anything that can call stop(): that deletes each reply still in requests_,
    // and this one is in the middle of its finished signal.
    requests_.erase(it);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (status == 404 || status == 410 || error == QNetworkReply::ContentNotFoundError) {
        settle(job, Outcome::GiveUp,
               status != 0 ? "HTTP " + std::to_string(status) : vqmap::NetworkAccess::describe(error));
    } else if (status == 429 || status >= 500) {
        const double pause = status == 429 || status == 503 ? retryAfterMs(*reply) : 0;
        // Goes before settle(), whose pump() must already see the later start time. False means
        // the run has ended, so the tile is left uncounted for a later run.
        if (!holdOff(status, pause)) return;
        settle(job, Outcome::Retry, "HTTP " + std::to_string(status), pause);
    } else if (status != 0 && (status < 200 || status > 299)) {
        settle(job, Outcome::GiveUp, "HTTP " + std::to_string(status));
    } else if (error == QNetworkReply::ContentAccessDenied) {
        settle(job, Outcome::GiveUp, vqmap::NetworkAccess::describe(error));
    } else if (error != QNetworkReply::NoError) {
        settle(job, Outcome::Retry, vqmap::NetworkAccess::describe(error));
    } else {
        const QByteArray body = reply->readAll();
        const std::string_view bytes(body.constData(), static_cast<std::size_t>(body.size()));
        if (TileFormat::of(bytes).empty()) {
            settle(job, Outcome::Retry, "the reply is not a PNG, JPEG or WebP image");
        } else if (!store_.put(job.tile, bytes, storeError_)) {
            // put() has filled storeError_, and finish() relies on it to correct the count.
            stop();
            return;
        } else {
            // Added before settle(), which calls onProgress and may end the run.
            counts_.bytes += body.size();
            settle(job, Outcome::Stored, "");
        }
    }
}

bool Seeder::holdOff(int status, double retryAfter) {
    // The count goes up only for a 429. With a rate of 2, the first leaves it at 2, the next four
    // give 1, 0.5, 0.25 and 0.125, and there it stays.
    if (status == 429 && ++counts_.throttled > 1) rate_ = std::max(limits_.rate * kSlowestRateShare, rate_ / 2);
    if (retryAfter > limits_.maxPauseMs) {
        refusedForMs_ = retryAfter;
        stop();
        return false;
    }
    // The maximum keeps a short pause from cutting a longer one already set. Requests in flight
    // carry on.
    nextStartAt_ = std::max(nextStartAt_, vqmap::Scheduler::current().now() + retryAfter / 1000);
    return true;
}

// The caller must have removed the request from requests_ first, or pump() would count its slot as
// taken and the run could not end.
void Seeder::settle(const Job& job, Outcome outcome, const std::string& reason, double retryAfter) {
    // With 4 attempts, the requests numbered 1 to 3 may be retried and the fourth failure is
    // final. A retry is not a finished tile, so onProgress does not run.
    if (outcome == Outcome::Retry && job.attempt < limits_.attempts) {
        scheduleRetry(job, retryAfter);
        pump();
        return;
    }
    if (outcome == Outcome::Stored) {
        ++counts_.fetched;
    } else {
        ++counts_.failed;
        const std::string why = outcome == Outcome::Retry && job.attempt > 1
                                    ? reason + " (" + std::to_string(job.attempt) + " attempts)"
                                    : reason;
        if (failures_.size() < kKeptFailures) failures_.push_back({job.tile, why});
    }
    // Before pump(), which may finish the run, so that onProgress for the last tile comes ahead of
    // onFinished.
    tileDone();
    pump();
}

// Exponential: backoffMs x 2^(retries before), capped, then times a uniform 0.5 .. 1.5 so that
// many failed tiles do not come back all at once; never sooner than the server's Retry-After
// (already no longer than maxPauseMs).
void Seeder::scheduleRetry(const Job& job, double retryAfter) {
    vqmap::Scheduler& scheduler = vqmap::Scheduler::current();
    // With the defaults, attempts 1, 2 and 3 give 1000, 2000 and 4000 ms. The cap applies before
    // the jitter, so a capped wait can still reach 90000 ms.
    const double exponential = std::min(limits_.maxBackoffMs, limits_.backoffMs * std::exp2(job.attempt - 1));
    const double wait = std::max(exponential * (0.5 + scheduler.random()), retryAfter);
    ++counts_.retries;
    const std::uint64_t id = nextWaitId_++;
    auto timer = scheduler.createTimer(wait, 1);
    timer->onTimer.add([this, id] {
        const auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        // Only queues the job: pump() still holds it to the rate and the connection limit.
        ready_.push_back(it->second.first);
        waiting_.erase(it);  // drops this timer inside its own firing, which it allows
        pump();
    });
    timer->start();
    waiting_.emplace(id, std::make_pair(job, std::move(timer)));
}

void Seeder::tileDone() {
    if (onProgress) onProgress();
}

void Seeder::finishIfDone() {
    if (coverDone_ && requests_.empty() && ready_.empty() && waiting_.empty()) finish();
}

void Seeder::finish() {
    if (finished_) return;
    // Set before the flush: if that fails, flushStore() calls stop(), which then returns at once
    // instead of coming back here. onFinished runs last, when the counts are final.
    finished_ = true;
    throttle_.reset();
    flushTimer_.reset();
    flushStore();
    // A store that failed keeps only what it made durable: the summary counts no more.
    if (!storeError_.empty()) counts_.fetched -= store_.pending();
    if (onFinished) onFinished();
}

// The caller drops the pointer from requests_ itself. Not for use inside the reply's own signals,
// where deleteLater() is needed.
void Seeder::abandon(QNetworkReply* reply) {
    // Deleted, not aborted: an abort would still deliver what the network thread had queued.
    QObject::disconnect(reply, nullptr, network_, nullptr);
    delete reply;
}

void Seeder::flushStore() {
    std::string error;
    // Keeps the first error, as a later flush may fail only as a consequence of it.
    if (store_.flush(error) || !storeError_.empty()) return;
    storeError_ = error;
    stop();  // does nothing once finished
}

}  // namespace vqmap_seed

/*
 * Runs one fetch at a time and reports its end through one of two callbacks. start sorts the
 * address by scheme: files, tiles of an MBTiles file, fresh cache entries and early errors wait
 * for the nextTurn_ timer, while a network reply is driven by its own signals and bounded by
 * timeout_. The ends meet in succeed or fail, which clear the state before they call out, because
 * a callback may start the next fetch or destroy the object. cached_ links cache and network: a
 * stale entry lends its validators to the request and may stand in when that fails.
 */
#include "vqmap/platform/net/qt/ByteFetch.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "vqmap/platform/io/Files.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/platform/net/HttpFreshness.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/platform/net/qt/NetworkAccess.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

enum class AddressKind { Path, File, Http, MbTiles, Unsupported };

// RFC 3986 scheme: a letter, then letters, digits, '+', '-' or '.', then ':'. One letter is a
// Windows drive ("C:/tiles"), so it counts as a path.
AddressKind classify(const std::string& address, std::string& scheme) {
    // scheme is written just when one is found, and in lower case.
    std::size_t i = 0;
    while (i < address.size()) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) break;
        ++i;
    }
    if (i < 2 || i >= address.size() || address[i] != ':') return AddressKind::Path;
    scheme = toLowerAscii(address.substr(0, i));
    if (scheme == "file") return AddressKind::File;
    if (scheme == "http" || scheme == "https") return AddressKind::Http;
    if (scheme == "mbtiles") return AddressKind::MbTiles;
    return AddressKind::Unsupported;
}

// Copies the bytes, so the result does not depend on the vector's lifetime.
QByteArray toBytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A header the reply lacks comes back as an empty string, which the callers below test for.
std::string header(const QNetworkReply& reply, const char* name) { return reply.rawHeader(name).toStdString(); }

// now must come from the cache's clock, as the lifetime is later added to that same clock.
HttpFreshness freshnessOf(const QNetworkReply& reply, double now) {
    return HttpFreshness::fromHeaders({header(reply, "Cache-Control"), header(reply, "Expires"), header(reply, "Date"),
                                       header(reply, "Age"), header(reply, "Pragma")},
                                      now);
}

}  // namespace

ByteFetch::ByteFetch(Done done, Failed failed)
    : done_(std::move(done)), failed_(std::move(failed)), context_(new QObject) {
    timeout_ = new QTimer(context_);
    nextTurn_ = new QTimer(context_);
    for (QTimer* t : {timeout_, nextTurn_}) t->setSingleShot(true);
    // The reply is dropped before the outcome is reported, so it cannot report a second one. This
    // slot belongs to the timer, not to the reply, so the reply may be deleted at once. A time-out
    // counts as transient and lets a stale entry stand in.
    QObject::connect(timeout_, &QTimer::timeout, context_, [this] {
        stopTransport();
        failOrServeStale({"timed out", 0, false, true});
    });
    // Picks the one thing start put off. close has cleared the earlier flags, so at most one of
    // the first three tests holds, and a file read is what remains when none does.
    QObject::connect(nextTurn_, &QTimer::timeout, context_, [this] {
        if (serveCached_) {
            finishCached();
        } else if (!pendingError_.empty()) {
            // The message is taken out of the member before the callback runs, since the callback
            // may call start again.
            fail({std::exchange(pendingError_, {}), 0});
        } else if (mbTiles_) {
            finishMbTiles();
        } else {
            finishFile();
        }
    });
}

ByteFetch::~ByteFetch() {
    // Stops both timers and cuts off the reply, so no slot that captured this can run in the time
    // until context_ is deleted.
    close();
    // Not deleted here: this may run inside one of the context's own slots.
    context_->deleteLater();
}

void ByteFetch::start(const std::string& address, int timeoutMs, qint64 maxBytes,
                      std::shared_ptr<TileDiskCache> cache) {
    close();
    active_ = true;
    maxBytes_ = maxBytes;
    std::string scheme;
    const QString text = QString::fromStdString(address);
    // Tested first, because classify would take an empty address for a path.
    if (address.empty()) {
        failLater("empty address");
        return;
    }
    switch (classify(address, scheme)) {
        case AddressKind::Path:
            startFile(text);
            return;
        case AddressKind::File: {
            const QUrl url(text);
            const QString path = url.toLocalFile();
            if (!url.isValid() || path.isEmpty()) {
                failLater("not a local file address");
            } else {
                startFile(path);
            }
            return;
        }
        case AddressKind::Http:
            // The other kinds leave cache_ null, so a cache passed with them has no effect.
            cache_ = std::move(cache);
            if (cache_ && startFromCache(address)) return;
            // Started before the request, because startNetwork stops it again for an invalid
            // address. In the other order it would run on after that failure and bring a second
            // callback.
            timeout_->start(timeoutMs);
            startNetwork(text);
            return;
        case AddressKind::MbTiles:
            mbTiles_ = MbTilesAddress::parse(address);
            if (!mbTiles_) {
                failLater("not an mbtiles: address of one tile");
            } else {
                nextTurn_->start(0);
            }
            return;
        case AddressKind::Unsupported:
            failLater("unsupported address scheme \"" + scheme + "\"");
            return;
    }
}

// Ends the fetch silently: neither callback is called. filePath_ and cacheAddress_ may keep old
// values, as each is written again before it is next read.
void ByteFetch::close() {
    stopTransport();
    body_ = QByteArray();
    pendingError_.clear();
    mbTiles_.reset();
    cache_.reset();
    cached_.reset();
    serveCached_ = false;
    active_ = false;
}

void ByteFetch::stopTransport(StopFrom from) {
    // Both timers stop even when there is no reply, which is how a put-off file read or error is
    // cancelled.
    timeout_->stop();
    nextTurn_->stop();
    QNetworkReply* reply = reply_.data();
    if (!reply) return;
    // Cleared and disconnected before the deletion, so nothing the reply still emits reaches the
    // slots on context_.
    reply_ = nullptr;
    QObject::disconnect(reply, nullptr, context_, nullptr);
    // Deleted, never aborted: an aborted reply still takes what the network thread has already
    // queued for it, and an error status or a failed connection among that is a second error,
    // which Qt warns of ("must only be called once"). Deleting drops the queued signals with the
    // reply and tells the network thread to drop the request. Inside one of its own signals the
    // reply must outlive the emission: it goes on the next turn of the event loop.
    if (from == StopFrom::Outside) {
        delete reply;
    } else {
        reply->deleteLater();
    }
}

void ByteFetch::failLater(std::string message) {
    // The nextTurn_ slot knows an error by its non-empty text; an empty one would fall through to
    // reading a file.
    pendingError_ = message.empty() ? std::string("load failed") : std::move(message);
    nextTurn_->start(0);
}

void ByteFetch::startFile(const QString& path) {
    filePath_ = path;
    nextTurn_->start(0);
}

void ByteFetch::finishFile() {
    std::vector<std::uint8_t> bytes;
    // Handed over as UTF-16, so std::filesystem converts it to the platform's form and names
    // outside ASCII survive.
    const Files::ReadStatus status = Files::tryReadBytes(std::filesystem::path(filePath_.toStdU16String()),
                                                         static_cast<std::size_t>(maxBytes_), bytes);
    switch (status) {
        case Files::ReadStatus::Ok:
            break;
        case Files::ReadStatus::Missing:
            // The last field is set here and for NoTile in finishMbTiles, which tells absence from
            // a read that went wrong.
            fail({"file not found", 0, false, false, true});
            return;
        case Files::ReadStatus::NotRegular:
            fail({"not a regular file", 0, true});
            return;
        case Files::ReadStatus::TooLarge:
            fail({"file larger than " + std::to_string(maxBytes_) + " bytes", 0, true});
            return;
        case Files::ReadStatus::Failed:
            fail({"cannot read file", 0});
            return;
    }
    Result result;
    result.body = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    succeed(std::move(result));
}

void ByteFetch::finishMbTiles() {
    // Needs mbTiles_ to be set, which the nextTurn_ slot has checked. It is emptied here, before a
    // callback can start another fetch.
    const MbTilesAddress address = *std::exchange(mbTiles_, std::nullopt);
    // The layer over the file holds its reader, so this is a look-up, not an opening.
    const std::shared_ptr<MbTilesReader> reader = MbTilesReader::open(address.file);
    std::vector<std::uint8_t> bytes;
    std::string message;
    switch (reader->readTile(address.z, address.x, address.y, static_cast<std::size_t>(maxBytes_), bytes, message)) {
        case MbTilesReader::Status::Ok:
            break;
        case MbTilesReader::Status::TooLarge:
            fail({message, 0, true});
            return;
        case MbTilesReader::Status::Locked:
            // A locked file is marked as the time-out is: a later attempt may succeed.
            fail({message, 0, false, true});
            return;
        case MbTilesReader::Status::Broken:
            fail({address.describe() + ": " + message, 0});  // which file, of the several a map may show
            return;
        case MbTilesReader::Status::NoTile:
            fail({message, 0, false, false, true});
            return;
        default:
            fail({message, 0});
            return;
    }
    Result result;
    result.body = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    succeed(std::move(result));
}

void ByteFetch::startNetwork(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        timeout_->stop();
        failLater("invalid address");
        return;
    }
    QNetworkRequest request(url);
    // Redirects from http to https are followed; one from https to http ends the reply with
    // InsecureRedirectError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // cached_ is a stale entry at this point, as a fresh one was served without coming here. With
    // no validator the request is a plain one, but the entry can still stand in for a transient
    // failure.
    if (cached_ && !cached_->etag.empty())
        request.setRawHeader("If-None-Match", QByteArray::fromStdString(cached_->etag));
    if (cached_ && !cached_->lastModified.empty())
        request.setRawHeader("If-Modified-Since", QByteArray::fromStdString(cached_->lastModified));
    QNetworkReply* reply = NetworkAccess::manager().get(request);
    reply_ = reply;
    body_.clear();
    // Qt stops reading the socket while this much lies unread, so what it holds stays bounded.
    reply->setReadBufferSize(kReadBufferBytes);
    // Refuses by the declared length before the body arrives. A reply that declares none gives an
    // invalid QVariant and is left to the count in readyRead.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context_, [this] {
        const QVariant declared = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (declared.isValid() && declared.toLongLong() > maxBytes_) refuseLargeReply();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context_, [this] {
        // reply_ is null once the reply has been refused, so a late signal does nothing.
        if (reply_ && !takeArrivedBytes()) refuseLargeReply();
    });
    QObject::connect(reply, &QNetworkReply::finished, context_, [this] { finishNetwork(); });
}

bool ByteFetch::takeArrivedBytes() {
    const qint64 arrived = reply_->bytesAvailable();
    if (arrived <= 0) return true;
    // The limit itself is allowed: with maxBytes_ 100 and 90 bytes held, 10 more are taken and 11
    // are refused.
    if (static_cast<qint64>(body_.size()) + arrived > maxBytes_) return false;
    body_.append(reply_->read(arrived));
    return true;
}

void ByteFetch::refuseLargeReply() {
    body_ = QByteArray();
    // Runs inside a signal of the reply, hence the deferred deletion. The failure then goes
    // straight to fail: a stale entry does not replace a reply that is too large.
    stopTransport(StopFrom::InsideReply);
    fail({"reply larger than " + std::to_string(maxBytes_) + " bytes", 0, true});
}

void ByteFetch::finishNetwork() {
    QNetworkReply* reply = reply_.data();
    if (!reply) return;
    // Bytes may still lie unread when the reply finishes; they count against the limit like the
    // rest.
    if (!takeArrivedBytes()) {
        refuseLargeReply();
        return;
    }
    // Taken whatever the outcome: a failed reply's body is not kept until the next start.
    QByteArray body = std::exchange(body_, QByteArray());
    // Let go before any callback, so that a start from inside it does not touch this reply. It is
    // still emitting finished, so it is deleted later.
    reply_ = nullptr;
    timeout_->stop();
    reply->deleteLater();
    // 0 when no HTTP response came, as with a refused connection; such replies pass the status
    // test and are judged by their error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Before the status: the reply of a redirect loop ends on the last redirect's 3xx.
    if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        fail({"more than " + std::to_string(kMaxRedirects) + " redirects", status, true});
        return;
    }
    // Without an entry to refresh, a 304 has no body to offer and fails below as "HTTP 304".
    if (status == 304 && cached_) {
        refreshCached(*reply);
        return;
    }
    // Before the error, because Qt reports an error for a 404 as well and the status says more.
    if (status != 0 && (status < 200 || status > 299)) {
        failOrServeStale({"HTTP " + std::to_string(status), status, false, NetworkAccess::isTransientStatus(status)});
        return;
    }
    // A status of 200 is not enough: the connection may break in the middle of the body, and that
    // part must be neither served nor stored.
    if (reply->error() != QNetworkReply::NoError) {
        failOrServeStale(
            {NetworkAccess::describe(reply->error()), status, false, NetworkAccess::isTransient(reply->error())});
        return;
    }
    Result result;
    result.body = std::move(body);
    // Before succeed, which lets go of cache_.
    if (cache_) keepReply(*reply, result.body);
    result.httpStatus = status;
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    succeed(std::move(result));
}

// True means the entry is fresh and its delivery is scheduled. False means a request is needed,
// with any stale entry left in cached_ for it.
bool ByteFetch::startFromCache(const std::string& address) {
    cacheAddress_ = address;
    cached_ = cache_->find(address);
    // An entry over this caller's limit is ignored, not removed from the cache; the request then
    // carries no validators.
    if (cached_ && static_cast<qint64>(cached_->body.size()) > maxBytes_) cached_.reset();
    if (!cached_ || !cache_->isFresh(*cached_)) return false;
    serveCached_ = true;
    nextTurn_->start(0);
    return true;
}

// Also the end of a 304 and of a stale entry standing in, so all three report status 200. The
// content type stays empty, as an entry does not hold one. cached_ must be set, and its body is
// copied out before succeed resets it.
void ByteFetch::finishCached() {
    serveCached_ = false;
    Result result;
    result.body = toBytes(cached_->body);
    result.httpStatus = 200;
    succeed(std::move(result));
}

void ByteFetch::keepReply(QNetworkReply& reply, const QByteArray& body) {
    const HttpFreshness freshness = freshnessOf(reply, cache_->now());
    // An older entry goes as well, so it cannot be served after a reply that must not be kept.
    if (!freshness.storable) {
        cache_->remove(cacheAddress_);
        return;
    }
    TileDiskCacheEntry entry;
    entry.body.assign(body.begin(), body.end());
    entry.etag = header(reply, "ETag");
    entry.lastModified = header(reply, "Last-Modified");
    // The lifetime is a span; the entry holds a point in time, so that it can be judged on a later
    // run.
    entry.expiresAt = cache_->now() + freshness.lifetimeSeconds;
    entry.staleOnError = freshness.staleOnError;
    cache_->store(cacheAddress_, entry);
}

// RFC 9111 4.3.4: the 304's headers replace the stored ones; its validators, when it has them.
void ByteFetch::refreshCached(QNetworkReply& reply) {
    const HttpFreshness freshness = freshnessOf(reply, cache_->now());
    // Changed in place, since finishCached serves this same object.
    TileDiskCacheEntry& entry = *cached_;
    if (const std::string etag = header(reply, "ETag"); !etag.empty()) entry.etag = etag;
    if (const std::string modified = header(reply, "Last-Modified"); !modified.empty()) entry.lastModified = modified;
    entry.expiresAt = cache_->now() + freshness.lifetimeSeconds;
    entry.staleOnError = freshness.staleOnError;
    if (freshness.storable) {
        cache_->store(cacheAddress_, entry);
    } else {
        // The entry leaves the cache, but the copy in cached_ still answers this request.
        cache_->remove(cacheAddress_);
    }
    finishCached();
}

void ByteFetch::failOrServeStale(LoadError error) {
    // A 503 serves the stale entry if its staleOnError is set; a 404 is not transient and fails
    // even with an entry at hand.
    if (error.transient && cached_ && cached_->staleOnError) {
        finishCached();
    } else {
        fail(std::move(error));
    }
}

void ByteFetch::succeed(Result result) {
    // State first, callback last: inside it isActive is already false and start may be called, and
    // no member is touched after it.
    active_ = false;
    cache_.reset();
    cached_.reset();
    // A copy: the callback may destroy this fetcher, and with it done_.
    Done done = done_;
    done(std::move(result));
}

void ByteFetch::fail(LoadError error) {
    active_ = false;
    cache_.reset();
    cached_.reset();
    // Copied for the same reason as done_ in succeed.
    Failed failed = failed_;
    failed(std::move(error));
}

}  // namespace vqmap

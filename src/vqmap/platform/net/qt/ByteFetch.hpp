#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/platform/net/TileDiskCacheEntry.hpp"

class QNetworkReply;
class QObject;
class QTimer;

namespace vqmap {

class TileDiskCache;

// Platform-internal: fetches the bytes of one address at a time for the loaders. A plain path
// or a file: address is read from disk on the next turn of the event loop; an http: or https:
// address is a GET on the shared QNetworkAccessManager; an mbtiles: address (MbTilesAddress) is
// one indexed look-up in the file's MbTilesReader on the next turn, on the UI thread. Exactly one
// of the two callbacks runs per start(), never inside start() itself, and none after close() or
// destruction. Either callback may destroy the fetcher.
//
// The time-out is real time on the Qt event loop (not the engine's scheduler): it bounds the
// whole request, from start() to the last byte. maxBytes bounds the bytes received or read: a
// Content-Length above it fails at once, and the bytes of a reply are counted as they arrive, so
// the fetch fails the moment they pass it, whether the server goes on or stalls; a reply holds at
// most maxBytes plus kReadBufferBytes in memory. At most kMaxRedirects redirects are followed, a
// further one fails the fetch ("too many redirects"). Only regular files are read (see Files).
//
// With a TileDiskCache, an http: or https: address goes through it: a fresh entry is served on the
// next turn without a request; a stale one is asked for with its validators, and a 304 serves
// it (refreshed); a 2xx reply is kept as its headers allow (no-store also drops the old entry);
// a transient failure serves a stale entry that allows it. Failures say whether they are
// transient (LoadError).
class ByteFetch {
public:
    struct Result {
        QByteArray body;
        int httpStatus = 0;  // 0 for files
        QString contentType;
    };
    using Done = std::function<void(Result)>;
    using Failed = std::function<void(LoadError)>;
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kReadBufferBytes = 64 << 10;  // what Qt may hold of a reply unread

    ByteFetch(Done done, Failed failed);
    ~ByteFetch();
    ByteFetch(const ByteFetch&) = delete;
    ByteFetch& operator=(const ByteFetch&) = delete;

    // Abandons any fetch under way first. The cache, when given, is held until the fetch ends.
    void start(const std::string& address, int timeoutMs, qint64 maxBytes,
               std::shared_ptr<TileDiskCache> cache = nullptr);
    void close();
    bool isActive() const { return active_; }

private:
    void startNetwork(const QString& address);
    void startFile(const QString& path);
    void finishNetwork();
    // Moves what has arrived into body_; false, taking nothing, when that would pass maxBytes_.
    bool takeArrivedBytes();
    void refuseLargeReply();  // from inside one of the reply's signals
    void finishFile();
    void finishMbTiles();
    bool startFromCache(const std::string& address);
    void finishCached();
    void keepReply(QNetworkReply& reply, const QByteArray& body);
    void refreshCached(QNetworkReply& reply);
    // Serves the stale entry in place of a transient failure when it allows that, else fails.
    void failOrServeStale(LoadError error);
    void succeed(Result result);
    void fail(LoadError error);
    void failLater(std::string message);
    enum class StopFrom { Outside, InsideReply };  // InsideReply: called from one of the reply's signals
    void stopTransport(StopFrom from = StopFrom::Outside);

    Done done_;
    Failed failed_;
    QObject* context_;  // receiver of every Qt connection; handed to deleteLater at the end
    QTimer* timeout_;   // children of context_
    QTimer* nextTurn_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;  // of the reply under way, as it arrived
    QString filePath_;
    std::optional<MbTilesAddress> mbTiles_;  // the tile to read on the next turn
    std::shared_ptr<TileDiskCache> cache_;   // for the http fetch under way
    std::string cacheAddress_;
    std::optional<TileDiskCacheEntry> cached_;  // the cache's entry of the address, fresh or stale
    bool serveCached_ = false;                  // the next turn serves cached_
    std::string pendingError_;
    qint64 maxBytes_ = 0;
    bool active_ = false;
};

}  // namespace vqmap

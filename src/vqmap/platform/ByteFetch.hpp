#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "vqmap/platform/LoadError.hpp"
#include "vqmap/platform/MbTilesAddress.hpp"

class QNetworkReply;
class QObject;
class QTimer;

namespace vqmap {

// Platform-internal: fetches the bytes of one address at a time for the loaders. A plain path
// or a file: address is read from disk on the next turn of the event loop; an http: or https:
// address is a GET on the shared QNetworkAccessManager; an mbtiles: address (MbTilesAddress) is
// one indexed look-up in the file's MbTilesReader on the next turn, on the UI thread. Exactly one
// of the two callbacks runs per start(), never inside start() itself, and none after close() or
// destruction. Either callback may destroy the fetcher.
//
// The time-out is real time on the Qt event loop (not the engine's scheduler): it bounds the
// whole request, from start() to the last byte. maxBytes bounds the bytes received or read (a
// Content-Length above it fails at once); at most kMaxRedirects redirects are followed, a further
// one fails the fetch ("too many redirects"). Only regular files are read (see Files).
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

    ByteFetch(Done done, Failed failed);
    ~ByteFetch();
    ByteFetch(const ByteFetch&) = delete;
    ByteFetch& operator=(const ByteFetch&) = delete;

    // Abandons any fetch under way first.
    void start(const std::string& address, int timeoutMs, qint64 maxBytes);
    void close();
    bool isActive() const { return active_; }

private:
    void startNetwork(const QString& address);
    void startFile(const QString& path);
    void finishNetwork();
    void finishFile();
    void finishMbTiles();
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
    QString filePath_;
    std::optional<MbTilesAddress> mbTiles_;  // the tile to read on the next turn
    std::string pendingError_;
    qint64 maxBytes_ = 0;
    bool active_ = false;
};

}  // namespace vqmap

/*
 * Loads the bytes of one address at a time, from disk or over HTTP, and reports the outcome
 * through one of two callbacks. start() sorts the address by its scheme, then either arms a zero
 * timer (files and early errors) or sends a GET under a time-out. Outcomes pass through succeed()
 * or fail(), which clear the active flag before calling out. stopTransport() silences both timers
 * and the reply, so an abandoned fetch doesn't report later.
 */
#include "vqmap/platform/ByteFetch.hpp"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "vqmap/platform/NetworkAccess.hpp"

namespace vqmap {

namespace {

enum class AddressKind { Path, File, Http, Unsupported };

// RFC 3986 scheme: a letter, then letters, digits, '+', '-' or '.', then ':'. One letter is a
// Windows drive ("C:/tiles"), so it counts as a path.
AddressKind classify(const std::string& address, std::string& scheme) {
    std::size_t i = 0;
    while (i < address.size()) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) break;
        ++i;
    }
    if (i < 2 || i >= address.size() || address[i] != ':') return AddressKind::Path;
    scheme = address.substr(0, i);
    // Schemes are case-insensitive, so "HTTP:" has to match the lower-case names below.
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme == "file") return AddressKind::File;
    if (scheme == "http" || scheme == "https") return AddressKind::Http;
    return AddressKind::Unsupported;
}

// Our own words for network failures: Qt's errorString() can quote the address, and addresses
// may carry access keys.
std::string describe(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return "connection refused";
        case QNetworkReply::RemoteHostClosedError:
            return "connection closed by the server";
        case QNetworkReply::HostNotFoundError:
            return "host not found";
        case QNetworkReply::TimeoutError:
            return "timed out";
        case QNetworkReply::OperationCanceledError:
            return "cancelled";
        case QNetworkReply::SslHandshakeFailedError:
            return "TLS handshake failed";
        case QNetworkReply::TooManyRedirectsError:
            return "too many redirects";
        case QNetworkReply::InsecureRedirectError:
            return "redirect to an insecure address refused";
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return "proxy failure";
        default:
            return "network error " + std::to_string(static_cast<int>(error));
    }
}

}  // namespace

// The parentless context object owns both timers and is the receiver of the connections, so it can
// outlive this fetcher until the event loop deletes it.
ByteFetch::ByteFetch(Done done, Failed failed)
    : done_(std::move(done)), failed_(std::move(failed)), context_(new QObject) {
    timeout_ = new QTimer(context_);
    nextTurn_ = new QTimer(context_);
    for (QTimer* t : {timeout_, nextTurn_}) t->setSingleShot(true);
    QObject::connect(timeout_, &QTimer::timeout, context_, [this] {
        // Stopped before reporting, because the callback may start a new fetch or destroy this
        // object.
        stopTransport();
        fail({"timed out", 0});
    });
    // One timer serves two jobs: a waiting error is reported, otherwise filePath_ is read. An
    // empty pendingError_ therefore means "read the file".
    QObject::connect(nextTurn_, &QTimer::timeout, context_, [this] {
        if (!pendingError_.empty()) {
            // The message is taken out before the callback runs, so a fetch started from there
            // doesn't inherit it.
            fail({std::exchange(pendingError_, {}), 0});
        } else {
            finishFile();
        }
    });
}

ByteFetch::~ByteFetch() {
    // The slots capture this, so timers and reply must be silenced while the context lives on.
    close();
    // Not deleted here: this may run inside one of the context's own slots.
    context_->deleteLater();
}

void ByteFetch::start(const std::string& address, int timeoutMs, qint64 maxBytes) {
    close();
    active_ = true;
    maxBytes_ = maxBytes;
    std::string scheme;
    const QString text = QString::fromStdString(address);
    // Even errors known at once go through the timer, which keeps callbacks out of start().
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
            // Armed before the request is made, so connecting and redirects count towards the
            // limit as well.
            timeout_->start(timeoutMs);
            startNetwork(text);
            return;
        case AddressKind::Unsupported:
            failLater("unsupported address scheme \"" + scheme + "\"");
            return;
    }
}

void ByteFetch::close() {
    stopTransport();
    pendingError_.clear();
    active_ = false;
}

void ByteFetch::stopTransport() {
    timeout_->stop();
    nextTurn_->stop();
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        // Disconnect first: abort() emits finished() at once. A finished reply has nothing to
        // abort (Qt reports its error a second time if asked to).
        QObject::disconnect(reply, nullptr, context_, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
}

void ByteFetch::failLater(std::string message) {
    // An empty message would make the timer slot read a file instead of failing.
    pendingError_ = message.empty() ? std::string("load failed") : std::move(message);
    nextTurn_->start(0);
}

void ByteFetch::startFile(const QString& path) {
    filePath_ = path;
    nextTurn_->start(0);
}

void ByteFetch::finishFile() {
    QFile file(filePath_);
    if (QFileInfo(filePath_).isDir() || !file.open(QIODevice::ReadOnly)) {
        // A folder exists, so it is reported as unreadable rather than missing.
        fail({file.exists() ? "cannot read file" : "file not found", 0});
        return;
    }
    // Checked before reading, so an oversized file is not loaded into memory. A size equal to the
    // limit passes.
    if (file.size() > maxBytes_) {
        fail({"file too large", 0});
        return;
    }
    Result result;
    result.body = file.readAll();
    // readAll() returns what it got before an error, so a partial body shows up only in the error
    // state.
    if (file.error() != QFileDevice::NoError) {
        fail({"cannot read file", 0});
        return;
    }
    succeed(std::move(result));
}

void ByteFetch::startNetwork(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) {
        // The time-out is already running and must not add a second failure to the one queued
        // here.
        timeout_->stop();
        failLater("invalid address");
        return;
    }
    QNetworkRequest request(url);
    // Follows redirects from http to https but not from https to http; the latter ends as
    // InsecureRedirectError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = NetworkAccess::manager().get(request);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::downloadProgress, context_, [this](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown; then the count of received bytes alone
        // enforces the limit.
        if (received > maxBytes_ || total > maxBytes_) {
            stopTransport();
            fail({"reply too large", 0});
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, context_, [this] { finishNetwork(); });
}

void ByteFetch::finishNetwork() {
    QNetworkReply* reply = reply_.data();
    if (!reply) return;
    reply_ = nullptr;
    timeout_->stop();
    // Deletion waits for the event loop, so the reply can still be read below and isn't destroyed
    // inside its own signal.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before Qt's error so that a 404 is reported as "HTTP 404" with its status. Zero means
    // no HTTP answer arrived, and the network error below explains why.
    if (status != 0 && (status < 200 || status > 299)) {
        fail({"HTTP " + std::to_string(status), status});
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail({describe(reply->error()), status});
        return;
    }
    Result result;
    result.body = reply->readAll();
    result.httpStatus = status;
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    succeed(std::move(result));
}

void ByteFetch::succeed(Result result) {
    // Cleared first, so the callback sees an idle fetcher and can start the next address.
    active_ = false;
    // A copy: the callback may destroy this fetcher, and with it done_.
    Done done = done_;
    done(std::move(result));
}

void ByteFetch::fail(LoadError error) {
    active_ = false;
    // Copied for the same reason as in succeed(): members may be gone once the callback returns.
    Failed failed = failed_;
    failed(std::move(error));
}

}  // namespace vqmap

/*
 * Gives the fetchers one shared network manager and puts Qt's network errors into words and
 * classes. ByteFetch reports the text from describe, and the two transient tests decide whether it
 * may serve a stale cache entry instead of failing.
 */
#include "vqmap/platform/net/qt/NetworkAccess.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <string>

namespace vqmap {

QNetworkAccessManager& NetworkAccess::manager() {
    static QPointer<QNetworkAccessManager> instance;
    // The application object owns the manager and deletes it with its other children. The QPointer
    // then turns null, so a later call builds a new one instead of returning a dangling reference.
    // There is no lock, and a manager must be used on the thread it lives in.
    if (!instance) instance = new QNetworkAccessManager(QCoreApplication::instance());
    return *instance;
}

std::string NetworkAccess::describe(QNetworkReply::NetworkError error) {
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
        case QNetworkReply::ContentNotFoundError:
            return "not found";
        case QNetworkReply::ContentAccessDenied:
            return "access denied";
        case QNetworkReply::InsecureRedirectError:
            return "redirect to an insecure address refused";
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return "proxy failure";
        default:
            // Qt's own error number, not an HTTP status: ProtocolUnknownError gives "network error
            // 301".
            return "network error " + std::to_string(static_cast<int>(error));
    }
}

bool NetworkAccess::isTransient(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        // Errors not listed count as lasting, among them a failed TLS handshake and a refused
        // insecure redirect.
        default:
            return false;
    }
}

// Of the 4xx codes just 408 and 429 pass; 501 does not, though its neighbours 500 and 502 do.
bool NetworkAccess::isTransientStatus(int status) {
    return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

}  // namespace vqmap

#pragma once

#include <QNetworkReply>
#include <string>

class QNetworkAccessManager;

namespace vqmap {

// Platform-internal: the one QNetworkAccessManager of the UI thread, shared by all loaders (so
// connections to a host are reused). Made on first use as a child of the application object, so
// it goes with it; a later application gets a new one.
class NetworkAccess {
public:
    static QNetworkAccessManager& manager();
    // Our own words for a network failure: Qt's errorString() can quote the address, and
    // addresses may carry access keys.
    static std::string describe(QNetworkReply::NetworkError error);
    // A failure of the connection that may pass (refused, dropped, no route, host not found, timed
    // out), as against one of the request itself (TLS refused, redirects, a cancel of ours).
    static bool isTransient(QNetworkReply::NetworkError error);
    // An HTTP status worth asking again later: 408, 429, 500, 502, 503, 504.
    static bool isTransientStatus(int status);
};

}  // namespace vqmap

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
};

}  // namespace vqmap

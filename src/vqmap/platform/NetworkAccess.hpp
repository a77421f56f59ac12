#pragma once

class QNetworkAccessManager;

namespace vqmap {

// Platform-internal: the one QNetworkAccessManager of the UI thread, shared by all loaders (so
// connections to a host are reused). Made on first use as a child of the application object, so
// it goes with it; a later application gets a new one.
class NetworkAccess {
public:
    static QNetworkAccessManager& manager();
};

}  // namespace vqmap

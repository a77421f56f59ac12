/*
 * Hands out the shared network manager from a QPointer, which turns null once the application
 * deletes its child.
 */
#include "vqmap/platform/NetworkAccess.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace vqmap {

QNetworkAccessManager& NetworkAccess::manager() {
    static QPointer<QNetworkAccessManager> instance;
    if (!instance) instance = new QNetworkAccessManager(QCoreApplication::instance());
    return *instance;
}

}  // namespace vqmap

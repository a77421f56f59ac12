/*
 * Asks Qt for platform facts on each call and caches nothing; the version text joins a prefix to
 * the version of the Qt library in use.
 */
#include "vqmap/platform/device/RuntimeFacts.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QtGlobal>

namespace vqmap {

namespace {

const char* platformPrefix() {
    const QString os = QSysInfo::productType();
    if (os == "android") return "AND";
    if (os == "ios") return "IOS";
    if (os == "qnx" || os == "blackberry") return "QNX";
    if (os == "windows") return "WIN";
    if (os == "macos" || os == "osx") return "MAC";
    // Linux distributions report their own names, such as "debian", and end up here.
    return "LNX";
}

}  // namespace

std::string RuntimeFacts::runtimeVersion() { return std::string(platformPrefix()) + " " + qVersion(); }

std::string RuntimeFacts::osText() { return QSysInfo::prettyProductName().toStdString(); }

double RuntimeFacts::screenDpi() {
    // The cast also fails for a plain QCoreApplication, which has no screens.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 0;
}

}  // namespace vqmap

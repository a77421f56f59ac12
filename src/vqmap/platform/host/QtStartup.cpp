/*
 * Sets Qt's platform through the environment and filters its messages through a handler; the
 * platform must be chosen before the application object is made, because Qt reads the variable
 * then.
 */
#include "vqmap/platform/host/QtStartup.hpp"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace vqmap {

namespace {

void dropStartupNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Critical and fatal messages are printed whatever their text.
    if (type != QtFatalMsg && type != QtCriticalMsg &&
        (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR") ||
         message.startsWith("This plugin does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

bool QtStartup::preferOffscreenWithoutDisplay() {
    // A variable that is set but empty counts as not set.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

void QtStartup::useOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void QtStartup::quietNotes() { qInstallMessageHandler(dropStartupNotes); }

}  // namespace vqmap

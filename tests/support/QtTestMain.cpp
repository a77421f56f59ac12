// Test entry point of the programs whose tests need Qt: they run inside a QApplication on the
// offscreen platform, so platform types (images, fonts, network) work without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects handed to deleteLater() (closed network replies) go now, as a running event loop
    // would have let them, so the leak checker sees only real leaks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A reply deleted while its request was in flight leaves Qt's network thread a little work
    // (its side of the connection goes on that thread's next turn); the application's end would
    // otherwise stop the thread first and strand those objects.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

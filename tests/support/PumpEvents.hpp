#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace vqmap::test {

// Runs the Qt event loop until `done` holds or `limitMs` of real time have passed; true when
// `done` held. Only for work that real sockets and Qt timers finish: the loop waits on them.
inline bool pumpEventsUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || elapsed.elapsed() >= limitMs) loop.quit();
    });
    check.start(2);
    if (!done()) loop.exec();
    return done();
}

}  // namespace vqmap::test

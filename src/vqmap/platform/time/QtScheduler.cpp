/*
 * Drives a TimerQueue from the Qt event loop. Each change in the queue re-arms one wake timer for
 * the earliest due time, and the wake fires what is due and arms itself again. Frame ticks use a
 * second QTimer, re-armed on each tick from the same clock.
 */
#include "vqmap/platform/time/QtScheduler.hpp"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "vqmap/platform/time/TimerQueue.hpp"

namespace vqmap {

struct QtScheduler::Clock {
    QElapsedTimer elapsed;
};

namespace {

// Milliseconds until `dueMs`, rounded up so a wake never comes before its time.
int msUntil(double dueMs, double nowMs) {
    const double wait = std::ceil(dueMs - nowMs);
    // The negated test also turns NaN into 0; an overdue time gives 0 too, so the wake comes on
    // the next pass of the event loop.
    if (!(wait > 0)) return 0;
    return wait >= 2147483647.0 ? 2147483647 : static_cast<int>(wait);
}

}  // namespace

QtScheduler::QtScheduler()
    : clock_(std::make_unique<Clock>()),
      timerWake_(std::make_unique<QTimer>()),
      frameWake_(std::make_unique<QTimer>()) {
    clock_->elapsed.start();
    queue_ = std::make_shared<TimerQueue>([this] { return clockMs(); }, [this] { armTimerWake(); });
    for (QTimer* t : {timerWake_.get(), frameWake_.get()}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(timerWake_.get(), &QTimer::timeout, [this] { onTimerWake(); });
    QObject::connect(frameWake_.get(), &QTimer::timeout, [this] { onFrameTick(); });
}

// The queue's hooks capture this, and onTimerWake may still hold the queue, so they are cut here.
QtScheduler::~QtScheduler() { queue_->detach(); }

std::shared_ptr<Timer> QtScheduler::createTimer(double delayMs, int repeatCount) {
    return queue_->createTimer(delayMs, repeatCount);
}

double QtScheduler::clockMs() const { return static_cast<double>(clock_->elapsed.nsecsElapsed()) / 1e6; }

double QtScheduler::now() const { return clockMs() / 1000.0; }

double QtScheduler::random() { return QRandomGenerator::global()->generateDouble(); }

void QtScheduler::armTimerWake() {
    const std::optional<double> due = queue_->nextDue();
    if (!due) {
        timerWake_->stop();
        return;
    }
    timerWake_->start(msUntil(*due, clockMs()));
}

void QtScheduler::onTimerWake() {
    // Only what is due now: firings that come due while callbacks run wait for the next wake,
    // so slow callbacks cannot starve the event loop.
    const double nowMs = clockMs();
    // A callback may destroy the scheduler: this copy keeps the queue alive, and the isDetached()
    // check returns before any member is touched again.
    std::shared_ptr<TimerQueue> queue = queue_;
    for (std::optional<double> due = queue->nextDue(); due && *due <= nowMs; due = queue->nextDue()) {
        queue->fireNext(nowMs);
        if (queue->isDetached()) return;
    }
    armTimerWake();
}

void QtScheduler::setFrameRate(double framesPerSecond) {
    if (!(framesPerSecond > 0) || std::isinf(framesPerSecond))
        throw std::invalid_argument("QtScheduler::setFrameRate needs a positive rate");
    frameRate_ = framesPerSecond;
    if (frameWake_->isActive()) armFrame();
}

bool QtScheduler::isFrameClockRunning() const { return frameWake_->isActive(); }

void QtScheduler::armFrame() {
    const double period = 1000.0 / frameRate_;
    const double nowMs = clockMs();
    // With a 20 ms period at 47 ms, floor(2.35) + 1 = 3 gives 60 ms, a wait of 13. On an exact
    // multiple the + 1 picks the following one.
    const double next = (std::floor(nowMs / period) + 1) * period;
    frameWake_->start(msUntil(next, nowMs));
}

void QtScheduler::onFrameTick() {
    if (onFrame.getNumListeners() == 0) return;
    // Armed before the listeners run, so their running time does not push the next tick back.
    armFrame();
    onFrame.dispatch();
}

void QtScheduler::frameListenerAdded() {
    if (!frameWake_->isActive()) armFrame();
}

}  // namespace vqmap

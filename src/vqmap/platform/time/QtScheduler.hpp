#pragma once

#include <memory>

#include "vqmap/platform/time/Scheduler.hpp"

class QTimer;

namespace vqmap {

class TimerQueue;

// Real time on the Qt event loop of the thread that made it (the UI thread); needs a
// QCoreApplication. One precise single-shot QTimer is armed for the earliest due timer; a
// second one ticks frames on whole multiples of 1000 / frameRate ms of the clock, and runs only
// while onFrame has listeners (it starts on the first add and stops at the first tick that finds
// none). A frame that is missed because the loop was busy is skipped, not made up.
//
// The clock is a QElapsedTimer (monotonic); random numbers come from QRandomGenerator::global().
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount = 0) override;
    double now() const override;
    double random() override;
    double getFrameRate() const override { return frameRate_; }

    void setFrameRate(double framesPerSecond);  // > 0, else std::invalid_argument
    bool isFrameClockRunning() const;

private:
    struct Clock;

    double clockMs() const;
    void armTimerWake();
    void onTimerWake();
    void armFrame();
    void onFrameTick();
    void frameListenerAdded() override;

    std::unique_ptr<Clock> clock_;
    std::shared_ptr<TimerQueue> queue_;
    std::unique_ptr<QTimer> timerWake_;
    std::unique_ptr<QTimer> frameWake_;
    double frameRate_ = 60;
};

}  // namespace vqmap

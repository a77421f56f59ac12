#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

class TimerQueue;

// Virtual time for tests: nothing happens until advance(ms), which runs every timer firing and
// frame due up to the new time, in time order. Equal due times run in the order the timers were
// started; at the same instant timers run before the frame. Timers started or stopped from inside
// a callback take part in the same advance. Frames fall on whole multiples of 1000 / frameRate ms
// of elapsed virtual time, whether or not anyone listens.
//
// Inside a firing now() stands still, except that every call run by a time-sliced work queue
// moves it on by the call cost (getCallCost, 10 microseconds by default): a queue whose calls keep
// queuing more then spends its budget and ends its tick as on a real clock. Timers and frames are
// not moved.
//
// Jobs of the worker pool run inline, in the turn after they were submitted (WorkerPool).
//
// Random numbers come from a std::mt19937_64 with a fixed seed (settable), or from a queued
// sequence of values, which is used up first.
class VirtualScheduler final : public Scheduler {
public:
    static constexpr std::uint64_t kDefaultSeed = 20240229;
    static constexpr double kDefaultCallCost = 1e-5;  // seconds of now() per queued call

    VirtualScheduler();
    ~VirtualScheduler() override;

    std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount = 0) override;
    double now() const override;
    double random() override;
    void chargeQueuedCall() override { nowOffsetSeconds_ += callCost_; }
    // True unless turned off: then the worker pool's jobs run on its threads and deliver through
    // the event loop, as on the real scheduler (benchmarks that time frames while jobs work).
    bool runsJobsInline() const override { return jobsInline_; }
    void setRunsJobsInline(bool inlineJobs) { jobsInline_ = inlineJobs; }
    double getFrameRate() const override { return frameRate_; }

    // Moves virtual time forward by ms (>= 0). Must not be called from inside one of its own
    // callbacks (throws std::logic_error); a negative or NaN ms throws std::invalid_argument.
    // The scheduler must outlive the call: a callback may not destroy it.
    void advance(double ms);

    double getElapsedMs() const { return elapsedMs_; }  // virtual time since construction
    void setNow(double seconds);                        // what now() reads; timers keep their delays
    void setFrameRate(double framesPerSecond);          // > 0; the next frame is the next multiple of the new period
    // Seconds one queued call moves now() on; positive and finite, else std::invalid_argument
    // (a cost of 0 would let a call that re-queues itself hold a tick for ever).
    void setCallCost(double seconds);
    double getCallCost() const { return callCost_; }
    void setRandomSeed(std::uint64_t seed);
    void setRandomSequence(std::vector<double> values);  // each in [0, 1), else std::invalid_argument
    std::size_t getScheduledTimerCount() const;          // running timers waiting for their next firing

private:
    double nextFrameMs() const;

    std::shared_ptr<TimerQueue> queue_;
    double elapsedMs_ = 0;
    double nowOffsetSeconds_ = 0;
    double callCost_ = kDefaultCallCost;
    double frameRate_ = 60;
    std::int64_t framesDone_ = 0;
    bool advancing_ = false;
    bool jobsInline_ = true;
    std::mt19937_64 generator_{kDefaultSeed};
    std::deque<double> sequence_;
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// A timer made by a Scheduler: fires onTimer every `delay` milliseconds, `repeatCount` times
// (0 repeats for ever), then onComplete once. Not running until start(). Destroying the last
// handle stops it: no listener is called after that, not even the rest of a firing under way.
//
// During onTimer, getCurrentCount() already counts the firing; during the last one isRunning()
// is already false. Delays below 1 ms count as 1 ms (so a repeating timer cannot spin) and are
// capped at 2^31 - 1 ms.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void start() = 0;  // starts or resumes with a full delay; a running timer is left as it is;
                               // a timer that has completed starts over from a count of 0
    virtual void stop() = 0;   // pauses; the count is kept
    virtual void reset() = 0;  // stops and sets the count back to 0
    virtual bool isRunning() const = 0;
    virtual int getCurrentCount() const = 0;  // times fired since the last reset
    virtual double getDelay() const = 0;      // milliseconds
    virtual void setDelay(double ms) = 0;     // the firing already due keeps its time; the periods after it change
    virtual int getRepeatCount() const = 0;

    Signal<> onTimer;
    Signal<> onComplete;
};

// The only source of time for the engine: timers, a monotonic clock, randomness and frame ticks.
// One scheduler is current for the process; the real-time one runs on the Qt event loop, the
// virtual one (tests) runs only when advanced.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    virtual ~Scheduler() = default;

    // A negative repeat count counts as 0 (for ever).
    virtual std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount = 0) = 0;

    // Runs fn once after delayMs; the returned timer can stop it before that. The scheduler keeps
    // the timer until it has fired or been stopped, so the handle may be dropped.
    std::shared_ptr<Timer> callLater(double delayMs, std::function<void()> fn);

    virtual double now() const = 0;  // monotonic seconds from an arbitrary origin
    virtual double random() = 0;     // uniform in [0, 1)

    // A time-sliced work queue has just run one call. A real clock moves by itself and ignores
    // this; the virtual clock moves now() on by a small cost, so that a loop that runs calls
    // until a deadline also ends on a clock that otherwise stands still inside a timer firing.
    virtual void chargeQueuedCall() {}

    // Jobs of the worker pool run on this scheduler's own turns, with no thread (virtual time, so
    // that tests stay deterministic); a real clock leaves them to the pool's threads.
    virtual bool runsJobsInline() const { return false; }

    // Frame ticks, `getFrameRate` per second; the stage turns each into an enter-frame event.
    // A plain Signal<> whose add/addOnce also tell the scheduler that someone listens, so the
    // real-time scheduler can run its frame clock only while needed.
    class FrameSignal : public Signal<> {
    public:
        explicit FrameSignal(Scheduler& owner) : owner_(owner) {}

        template <typename... A>
        decltype(auto) add(A&&... args) {
            Notify notify{owner_};
            return Signal<>::add(std::forward<A>(args)...);
        }
        template <typename... A>
        decltype(auto) addOnce(A&&... args) {
            Notify notify{owner_};
            return Signal<>::addOnce(std::forward<A>(args)...);
        }

    private:
        struct Notify {
            Scheduler& owner;
            ~Notify() { owner.frameListenerAdded(); }
        };
        Scheduler& owner_;
    };

    virtual double getFrameRate() const = 0;
    FrameSignal onFrame{*this};

    // The process-wide scheduler. A real-time one is made on first use unless one was installed.
    static Scheduler& current();
    // Installs a scheduler (not owned) as current; nullptr goes back to the real-time default.
    static void setCurrent(Scheduler* scheduler);

protected:
    // 64 random bits to a double uniform in [0, 1): the top 53 bits times 2^-53 (never 1).
    static double unitInterval(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

private:
    // Called after a listener was added to onFrame.
    virtual void frameListenerAdded() {}

    // Timers of callLater that may still fire; dropped once they complete or stop.
    std::vector<std::shared_ptr<Timer>> pendingCalls_;
};

}  // namespace vqmap

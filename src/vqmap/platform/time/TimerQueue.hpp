#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vqmap {

class Timer;
class QueuedTimer;

// Platform-internal: the timers of one scheduler, ordered by due time (milliseconds on the
// scheduler's clock) and, for equal due times, by the order in which they were started. Both
// schedulers keep their timers here and differ only in the clock and in who calls fireNext.
//
// Timers hold the queue weakly: a timer that outlives its scheduler never fires again.
class TimerQueue : public std::enable_shared_from_this<TimerQueue> {
public:
    // `clockMs` reads the scheduler's clock; `onChanged` runs after the earliest due time may
    // have changed (a timer started, stopped or destroyed), so a real-time owner can re-arm.
    TimerQueue(std::function<double()> clockMs, std::function<void()> onChanged);
    ~TimerQueue();
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount);

    std::optional<double> nextDue() const;
    std::size_t size() const { return entries_.size(); }

    // Fires the earliest timer as of `nowMs`. A repeating timer that fell a whole period behind
    // (real time only) resumes one period after nowMs instead of firing in a burst.
    void fireNext(double nowMs);

    double clockMs() const { return clockMs_(); }

    // The owning scheduler is going away: every timer stops for good and the hooks are dropped.
    void detach();
    bool isDetached() const { return detached_; }

private:
    friend class QueuedTimer;
    struct Entry {
        double due;
        std::uint64_t order;
        QueuedTimer* timer;
        bool operator<(const Entry& other) const { return due != other.due ? due < other.due : order < other.order; }
    };

    void schedule(QueuedTimer& timer);
    void unschedule(QueuedTimer& timer);
    std::uint64_t nextOrder() { return ++orderCounter_; }
    void changed() const {
        if (onChanged_) onChanged_();
    }

    std::function<double()> clockMs_;
    std::function<void()> onChanged_;
    std::set<Entry> entries_;
    // The node of the entry taken out last, reused by the next one put in: a repeating timer
    // (a fade, a queue's tick) fires and comes back without allocating.
    std::set<Entry>::node_type spare_;
    std::uint64_t orderCounter_ = 0;
    bool detached_ = false;
};

}  // namespace vqmap

#pragma once

#include <memory>
#include <utility>

#include "vqmap/workers/WorkQueue.hpp"

namespace vqmap {

// A queue that runs calls for at most `limit` seconds per 100 ms tick, measured on the
// scheduler's clock from the tick's start. The clock is read before each call, so a call that
// overruns the deadline finishes and the next one waits for the next tick. The first pending
// call of a tick always runs, so a budget of 0 or less still drains the queue, one call a tick.
// Calls queued during a tick (by its own calls) run in the same tick while the budget lasts.
// With an infinite budget a tick runs until the queue is empty: a call that keeps queuing itself
// then holds the tick for ever.
class TimeSliceQueue : public WorkQueue {
public:
    static constexpr double DEFAULT_LIMIT = 0.02;  // seconds

    double getLimit() const { return limit_; }
    void setLimitSeconds(double seconds) { limit_ = seconds; }

    // Drops every queued action and the timer, and restores the default budget (tests).
    void resetQueue();

    template <typename F, typename... Args>
    std::shared_ptr<Action> push(F method, Args... args) {
        return append(std::make_shared<Action>(std::move(method), std::move(args)...));
    }

protected:
    TimeSliceQueue() = default;
    void tick() override;

private:
    double limit_ = DEFAULT_LIMIT;
};

}  // namespace vqmap

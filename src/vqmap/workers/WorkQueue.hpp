#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "vqmap/workers/Action.hpp"

namespace vqmap {

class Scheduler;
class Timer;

// What the three process-wide timed queues share: a first-in, first-out list of actions and a
// repeating timer of `cycle` milliseconds that runs while the list is not empty. Subclasses say
// how much of the list one tick may run.
//
// The timer is made from the scheduler that is current when the queue goes from idle to running
// (or when a start finds another scheduler current), so a queue keeps working when the current
// scheduler is replaced: tests install a virtual one each. A timer outliving its scheduler is
// inert. Tests call the queue's reset (which clears) before they install their scheduler, so no
// action of an earlier test is left behind.
class WorkQueue {
public:
    static constexpr double cycle = 100;  // milliseconds between ticks

    virtual ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Appends and makes sure the timer runs; never runs anything itself.
    std::shared_ptr<Action> append(std::shared_ptr<Action> action);
    // Starting a running timer changes nothing: its period is not shifted.
    void startTimer();
    void stopTimer();
    bool isRunning() const;
    // Actions still in the list, cancelled ones included.
    std::size_t getLength() const { return queue_.size(); }
    // Not from inside a queued action: it drops the timer that is running it.
    void clear();

protected:
    WorkQueue() = default;
    // One timer tick: runs from the front of the list within the budget. The caller stops the
    // timer afterwards if the list is then empty.
    virtual void tick() = 0;
    // Removes and returns the oldest action; the list must not be empty.
    std::shared_ptr<Action> takeOldest();
    bool isEmpty() const { return queue_.empty(); }

private:
    void handleTimer();

    std::deque<std::shared_ptr<Action>> queue_;
    std::shared_ptr<Timer> timer_;
    const Scheduler* timerScheduler_ = nullptr;  // the scheduler that made `timer`; identity only
};

}  // namespace vqmap

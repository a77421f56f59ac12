#include "vqmap/workers/TimeSliceQueue.hpp"

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

void TimeSliceQueue::resetQueue() {
    clear();
    limit_ = DEFAULT_LIMIT;
}

void TimeSliceQueue::tick() {
    Scheduler& clock = Scheduler::current();
    const double deadline = clock.now() + limit_;
    // Calls queued by the calls of this tick run in it too, while the budget lasts (the steps of
    // a command group follow each other at once). The charge per call is what ends the tick of a
    // call that keeps re-queuing itself on a virtual clock; a real clock ignores it.
    bool ranOne = false;
    while (!isEmpty() && (!ranOne || clock.now() < deadline)) {
        std::shared_ptr<Action> action = takeOldest();
        if (!action->isPending()) continue;
        action->call();
        clock.chargeQueuedCall();
        ranOne = true;
    }
}

}  // namespace vqmap

#include "vqmap/workers/TimeSliceQueue.hpp"

#include <cstddef>

#include "vqmap/platform/Scheduler.hpp"

namespace vqmap {

void TimeSliceQueue::resetQueue() {
    clear();
    limit = DEFAULT_LIMIT;
}

void TimeSliceQueue::tick() {
    const Scheduler& clock = Scheduler::current();
    const double deadline = clock.now() + limit;
    // Only what was queued before the tick: an action that queues another (a repeating command
    // group) must not keep the tick going on a clock that does not move, such as virtual time.
    std::size_t left = getLength();
    bool ranOne = false;
    while (left > 0 && (!ranOne || clock.now() < deadline)) {
        --left;
        std::shared_ptr<Action> action = takeOldest();
        if (!action->isPending()) continue;
        action->call();
        ranOne = true;
    }
}

}  // namespace vqmap

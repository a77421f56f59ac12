#pragma once

#include <memory>
#include <utility>

#include "vqmap/workers/TimeSliceQueue.hpp"

namespace vqmap {

// A process-wide time-sliced queue reached through static calls: each queue class (`Queue`
// names it, CRTP) is one object, made on first call and never destroyed, since its timer must
// outlive every static of the process. 0.02 s of work per 100 ms tick by default.
template <typename Queue>
class SharedQueue : public TimeSliceQueue {
public:
    template <typename F, typename... Args>
    static std::shared_ptr<Action> enqueue(F method, Args... args) {
        return getInstance().push(std::move(method), std::move(args)...);
    }

    static Queue& getInstance() {
        static Queue* const instance = new Queue();
        return *instance;
    }
    // Seconds of work per tick, from the next tick on.
    static void setLimit(double seconds) { getInstance().setLimitSeconds(seconds); }
    static void start() { getInstance().startTimer(); }
    static void stop() { getInstance().stopTimer(); }
    static void reset() { getInstance().resetQueue(); }

protected:
    SharedQueue() = default;
};

}  // namespace vqmap

#pragma once

#include <memory>
#include <utility>

#include "vqmap/workers/TimeSliceQueue.hpp"

namespace vqmap {

// The process-wide time-sliced queue for the requests of the second web-request family:
// 0.02 s of work per 100 ms tick by default.
class Threader2 : public TimeSliceQueue {
public:
    template <typename F, typename... Args>
    static std::shared_ptr<Action> enqueue(F method, Args... args) {
        return getInstance().push(std::move(method), std::move(args)...);
    }

    // Made on first call and never destroyed: its timer must outlive every static of the process.
    static Threader2& getInstance();
    // Seconds of work per tick, from the next tick on.
    static void setLimit(double seconds) { getInstance().setLimitSeconds(seconds); }
    static void start() { getInstance().startTimer(); }
    static void stop() { getInstance().stopTimer(); }
    static void reset() { getInstance().resetQueue(); }

private:
    Threader2() = default;
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "vqmap/workers/WorkQueue.hpp"

namespace vqmap {

// The process-wide queue that starts at most `count` calls per 100 ms tick: every tile image
// load and every request of the first web-request family goes through it, so at most 50 loads
// start per second with the default budget. Cancelled actions are dropped without using budget.
class Throttler : public WorkQueue {
public:
    static constexpr std::int32_t DEFAULT_COUNT = 5;

    // Queues method(args...) and returns the action so that the caller can cancel it.
    template <typename F, typename... Args>
    static std::shared_ptr<Action> enqueue(F method, Args... args) {
        return getInstance().append(std::make_shared<Action>(std::move(method), std::move(args)...));
    }

    // Made on first call and never destroyed: its timer must outlive every static of the process.
    static Throttler& getInstance();
    // Calls started per tick, from the next tick on.
    static void setCount(std::int32_t n);
    static std::int32_t getCount();
    static void start();
    static void stop();
    // Drops every queued action and the timer, and restores the default count (tests).
    static void reset();

protected:
    void tick() override;

private:
    Throttler() = default;

    std::int32_t count_ = DEFAULT_COUNT;
};

}  // namespace vqmap

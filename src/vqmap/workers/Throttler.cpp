/*
 * Runs queued actions oldest first, up to a set count per tick, behind static calls that forward
 * to one shared instance.
 */
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {

Throttler& Throttler::getInstance() {
    static Throttler* const instance = new Throttler();
    return *instance;
}

void Throttler::setCount(std::int32_t n) { getInstance().count_ = n; }

std::int32_t Throttler::getCount() { return getInstance().count_; }

void Throttler::start() { getInstance().startTimer(); }

void Throttler::stop() { getInstance().stopTimer(); }

void Throttler::reset() {
    Throttler& self = getInstance();
    self.clear();
    self.count_ = DEFAULT_COUNT;
}

void Throttler::tick() {
    // Copied once, so a setCount made by a running action takes effect from the next tick.
    std::int32_t budget = count_;
    while (!isEmpty() && budget > 0) {
        std::shared_ptr<Action> action = takeOldest();
        if (!action->isPending()) continue;
        action->call();
        --budget;
    }
}

}  // namespace vqmap

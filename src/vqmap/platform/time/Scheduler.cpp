#include "vqmap/platform/time/Scheduler.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/platform/time/QtScheduler.hpp"

namespace vqmap {

namespace {

Scheduler* installed = nullptr;

Scheduler& realTimeDefault() {
    // Never destroyed: engine objects may still stop their timers while the process exits.
    static auto* scheduler = new QtScheduler();
    return *scheduler;
}

}  // namespace

std::shared_ptr<Timer> Scheduler::callLater(double delayMs, std::function<void()> fn) {
    std::erase_if(pendingCalls_, [](const std::shared_ptr<Timer>& t) { return !t->isRunning(); });
    std::shared_ptr<Timer> timer = createTimer(delayMs, 1);
    Timer* raw = timer.get();
    timer->onTimer.add(std::move(fn));
    // Let go of the timer (and what fn captured) as soon as it has fired.
    timer->onComplete.add([this, raw] {
        std::erase_if(pendingCalls_, [raw](const std::shared_ptr<Timer>& t) { return t.get() == raw; });
    });
    timer->start();
    pendingCalls_.push_back(timer);
    return timer;
}

Scheduler& Scheduler::current() { return installed ? *installed : realTimeDefault(); }

void Scheduler::setCurrent(Scheduler* scheduler) { installed = scheduler; }

}  // namespace vqmap

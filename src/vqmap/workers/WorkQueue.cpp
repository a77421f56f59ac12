#include "vqmap/workers/WorkQueue.hpp"

#include <utility>

#include "vqmap/platform/Scheduler.hpp"

namespace vqmap {

WorkQueue::~WorkQueue() = default;

std::shared_ptr<Action> WorkQueue::append(std::shared_ptr<Action> action) {
    queue.push_back(action);
    startTimer();
    return action;
}

void WorkQueue::startTimer() {
    Scheduler& scheduler = Scheduler::current();
    if (timer && timer->isRunning() && timerScheduler == &scheduler) return;
    // A fresh timer from whichever scheduler is current now: a stopped timer, or one left by a
    // scheduler that has since been replaced, may never fire again.
    timer = scheduler.createTimer(cycle, 0);
    timerScheduler = &scheduler;
    timer->onTimer.add(this, &WorkQueue::handleTimer);
    timer->start();
}

void WorkQueue::stopTimer() {
    if (timer) timer->stop();
}

bool WorkQueue::isRunning() const { return timer && timer->isRunning(); }

void WorkQueue::clear() {
    queue.clear();
    timer.reset();
    timerScheduler = nullptr;
}

std::shared_ptr<Action> WorkQueue::takeOldest() {
    std::shared_ptr<Action> action = std::move(queue.front());
    queue.pop_front();
    return action;
}

void WorkQueue::handleTimer() {
    tick();
    if (queue.empty()) stopTimer();
}

}  // namespace vqmap

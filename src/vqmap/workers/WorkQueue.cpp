#include "vqmap/workers/WorkQueue.hpp"

#include <utility>

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

WorkQueue::~WorkQueue() = default;

std::shared_ptr<Action> WorkQueue::append(std::shared_ptr<Action> action) {
    queue_.push_back(action);
    startTimer();
    return action;
}

void WorkQueue::startTimer() {
    Scheduler& scheduler = Scheduler::current();
    if (timer_ && timer_->isRunning() && timerScheduler_ == &scheduler) return;
    // A fresh timer from whichever scheduler is current now: a stopped timer, or one left by a
    // scheduler that has since been replaced, may never fire again.
    timer_ = scheduler.createTimer(cycle, 0);
    timerScheduler_ = &scheduler;
    timer_->onTimer.add(this, &WorkQueue::handleTimer);
    timer_->start();
}

void WorkQueue::stopTimer() {
    if (timer_) timer_->stop();
}

bool WorkQueue::isRunning() const { return timer_ && timer_->isRunning(); }

void WorkQueue::clear() {
    queue_.clear();
    timer_.reset();
    timerScheduler_ = nullptr;
}

std::shared_ptr<Action> WorkQueue::takeOldest() {
    std::shared_ptr<Action> action = std::move(queue_.front());
    queue_.pop_front();
    return action;
}

void WorkQueue::handleTimer() {
    tick();
    if (queue_.empty()) stopTimer();
}

}  // namespace vqmap

#include "vqmap/platform/time/TimerQueue.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

namespace {

constexpr double kMinDelayMs = 1.0;
constexpr double kMaxDelayMs = 2147483647.0;

double clampDelay(double ms) {
    if (std::isnan(ms)) return kMinDelayMs;
    return std::clamp(ms, kMinDelayMs, kMaxDelayMs);
}

}  // namespace

// The one Timer implementation. Its handle's deleter calls release(): a timer dropped while one
// of its listeners runs is only marked, its signals are emptied so the dispatch under way calls
// nobody else, and fire() deletes it when that listener returns.
class QueuedTimer final : public Timer {
public:
    QueuedTimer(std::weak_ptr<TimerQueue> queue, double delayMs, int repeatCount)
        : queue_(std::move(queue)), delay_(clampDelay(delayMs)), repeatCount_(std::max(repeatCount, 0)) {}

    void start() override {
        if (running_) return;
        auto queue = queue_.lock();
        if (!queue || queue->isDetached()) return;
        if (completed()) count_ = 0;
        running_ = true;
        due_ = queue->clockMs() + delay_;
        order_ = queue->nextOrder();
        queue->schedule(*this);
    }

    void stop() override {
        if (!running_) return;
        running_ = false;
        if (auto queue = queue_.lock()) queue->unschedule(*this);
    }

    void reset() override {
        stop();
        count_ = 0;
    }

    bool isRunning() const override { return running_; }
    int getCurrentCount() const override { return count_; }
    double getDelay() const override { return delay_; }
    void setDelay(double ms) override { delay_ = clampDelay(ms); }
    int getRepeatCount() const override { return repeatCount_; }

    // Called by the queue after it took this timer's entry out.
    void fire(TimerQueue& queue, double nowMs) {
        ++count_;
        const bool last = completed();
        if (last) {
            running_ = false;
        } else {
            due_ += delay_;
            if (due_ <= nowMs) due_ = nowMs + delay_;
            queue.schedule(*this);
        }
        // Also when a listener throws: the count goes back and a released timer is deleted.
        struct Firing {
            QueuedTimer& timer;
            explicit Firing(QueuedTimer& t) : timer(t) { ++timer.firing_; }
            ~Firing() {
                if (--timer.firing_ == 0 && timer.released_) delete &timer;
            }
        } firing(*this);
        onTimer.dispatch();
        if (last && !released_) onComplete.dispatch();
    }

    void release() {
        stop();
        released_ = true;
        if (firing_ > 0) {
            onTimer.removeAll();
            onComplete.removeAll();
            return;
        }
        delete this;
    }

    // The queue is going away: the timer can never fire again.
    void orphan() { running_ = false; }

    double due() const { return due_; }
    std::uint64_t order() const { return order_; }

private:
    bool completed() const { return repeatCount_ > 0 && count_ >= repeatCount_; }

    std::weak_ptr<TimerQueue> queue_;
    double delay_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    double due_ = 0;
    std::uint64_t order_ = 0;
    int firing_ = 0;
    bool released_ = false;
};

TimerQueue::TimerQueue(std::function<double()> clockMs, std::function<void()> onChanged)
    : clockMs_(std::move(clockMs)), onChanged_(std::move(onChanged)) {}

TimerQueue::~TimerQueue() { detach(); }

void TimerQueue::detach() {
    detached_ = true;
    for (const Entry& entry : entries_) entry.timer->orphan();
    entries_.clear();
    onChanged_ = nullptr;
}

std::shared_ptr<Timer> TimerQueue::createTimer(double delayMs, int repeatCount) {
    auto* timer = new QueuedTimer(weak_from_this(), delayMs, repeatCount);
    return std::shared_ptr<Timer>(timer, [](Timer* t) { static_cast<QueuedTimer*>(t)->release(); });
}

std::optional<double> TimerQueue::nextDue() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.begin()->due;
}

void TimerQueue::fireNext(double nowMs) {
    if (entries_.empty()) return;
    QueuedTimer* timer = entries_.begin()->timer;
    spare_ = entries_.extract(entries_.begin());
    // Keep the queue alive even if a listener destroys its scheduler.
    std::shared_ptr<TimerQueue> self = shared_from_this();
    timer->fire(*this, nowMs);
}

void TimerQueue::schedule(QueuedTimer& timer) {
    if (detached_) return;
    const Entry entry{timer.due(), timer.order(), &timer};
    if (spare_) {
        spare_.value() = entry;
        entries_.insert(std::move(spare_));
    } else {
        entries_.insert(entry);
    }
    changed();
}

void TimerQueue::unschedule(QueuedTimer& timer) {
    const auto it = entries_.find(Entry{timer.due(), timer.order(), &timer});
    if (it != entries_.end()) spare_ = entries_.extract(it);
    changed();
}

}  // namespace vqmap

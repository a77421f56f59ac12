/*
 * Steps a millisecond counter through the due times of a TimerQueue and of the frames, running the
 * callbacks inside advance(). Due times depend on elapsedMs_ alone; now() adds an offset that can
 * be shifted without moving any timer or frame.
 */
#include "vqmap/platform/time/VirtualScheduler.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "vqmap/platform/time/TimerQueue.hpp"

namespace vqmap {

// No change hook is needed, since advance() asks the queue for its next due time on every round.
VirtualScheduler::VirtualScheduler() : queue_(std::make_shared<TimerQueue>([this] { return elapsedMs_; }, nullptr)) {}

VirtualScheduler::~VirtualScheduler() { queue_->detach(); }

std::shared_ptr<Timer> VirtualScheduler::createTimer(double delayMs, int repeatCount) {
    return queue_->createTimer(delayMs, repeatCount);
}

double VirtualScheduler::now() const { return nowOffsetSeconds_ + elapsedMs_ / 1000.0; }

double VirtualScheduler::random() {
    if (!sequence_.empty()) {
        double value = sequence_.front();
        sequence_.pop_front();
        return value;
    }
    return unitInterval(generator_());
}

void VirtualScheduler::advance(double ms) {
    if (!(ms >= 0)) throw std::invalid_argument("VirtualScheduler::advance needs a non-negative time");
    if (advancing_) throw std::logic_error("VirtualScheduler::advance called from inside one of its callbacks");
    advancing_ = true;
    // Clears the flag also when a callback throws, so a later advance() is not refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{advancing_};

    TimerQueue& queue = *queue_;
    const double target = elapsedMs_ + ms;
    for (;;) {
        const std::optional<double> timerDue = queue.nextDue();
        const double frameDue = nextFrameMs();
        // With a timer and a frame both due at 20 ms, the <= picks the timer; the frame follows on
        // a later round.
        if (timerDue && *timerDue <= frameDue && *timerDue <= target) {
            elapsedMs_ = std::max(elapsedMs_, *timerDue);
            queue.fireNext(elapsedMs_);
        } else if (frameDue <= target) {
            elapsedMs_ = std::max(elapsedMs_, frameDue);
            // Counted before the dispatch, because a listener may call setFrameRate(), which
            // recomputes the count.
            ++framesDone_;
            onFrame.dispatch();
        } else {
            break;
        }
    }
    elapsedMs_ = target;
}

// Multiplied out from the count, so rounding errors do not add up over many frames.
double VirtualScheduler::nextFrameMs() const { return static_cast<double>(framesDone_ + 1) * 1000.0 / frameRate_; }

// At 500 ms elapsed, setNow(10) stores an offset of 9.5.
void VirtualScheduler::setNow(double seconds) { nowOffsetSeconds_ = seconds - elapsedMs_ / 1000.0; }

void VirtualScheduler::setFrameRate(double framesPerSecond) {
    if (!(framesPerSecond > 0) || std::isinf(framesPerSecond))
        throw std::invalid_argument("VirtualScheduler::setFrameRate needs a positive rate");
    frameRate_ = framesPerSecond;
    // At 100 ms and 25 frames per second, floor(2.5) gives 2 frames done, so the next falls at 120
    // ms.
    framesDone_ = static_cast<std::int64_t>(std::floor(elapsedMs_ * frameRate_ / 1000.0));
}

void VirtualScheduler::setCallCost(double seconds) {
    if (!(seconds > 0) || std::isinf(seconds))
        throw std::invalid_argument("VirtualScheduler::setCallCost needs a positive, finite cost");
    callCost_ = seconds;
}

void VirtualScheduler::setRandomSeed(std::uint64_t seed) { generator_.seed(seed); }

void VirtualScheduler::setRandomSequence(std::vector<double> values) {
    // Checked in full before the assignment, so a bad value leaves the earlier sequence in place.
    for (double v : values) {
        if (!(v >= 0 && v < 1)) throw std::invalid_argument("VirtualScheduler random values must lie in [0, 1)");
    }
    sequence_.assign(values.begin(), values.end());
}

std::size_t VirtualScheduler::getScheduledTimerCount() const { return queue_->size(); }

}  // namespace vqmap

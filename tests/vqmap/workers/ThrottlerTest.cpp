/*
 * Checks that queued loads start in order, at most a set count per 100 ms tick, on a queue shared
 * by the whole process. Tests enqueue actions that record their number, advance the virtual clock
 * and compare the record. The timer starts with the first enqueue and stops once the queue is
 * empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {
namespace {

class ThrottlerTest : public test::VirtualTimeFixture {
protected:
    std::vector<std::shared_ptr<Action>> enqueueLoads(int n) {
        std::vector<std::shared_ptr<Action>> actions;
        // The number is captured by value, so each action keeps its own i after the loop has moved
        // on.
        for (int i = 0; i < n; ++i) actions.push_back(Throttler::enqueue([this, i] { started_.push_back(i); }));
        return actions;
    }
    // Loads started by each of the next `ticks` ticks.
    std::vector<std::size_t> startsPerTick(int ticks) {
        std::vector<std::size_t> counts;
        for (int t = 0; t < ticks; ++t) {
            // Counts the difference in size, so loads started before this call do not matter.
            const std::size_t before = started_.size();
            scheduler_.advance(100);
            counts.push_back(started_.size() - before);
        }
        return counts;
    }

    std::vector<int> started_;
};

TEST_F(ThrottlerTest, TwelveLoadsStartFiveFiveAndTwoOnThreeTicksThenTheTimerStops) {
    enqueueLoads(12);
    EXPECT_TRUE(started_.empty()) << "nothing runs inside enqueue";
    scheduler_.advance(99);
    EXPECT_TRUE(started_.empty()) << "the first tick is one period after the first enqueue";
    scheduler_.advance(1);
    EXPECT_EQ(started_.size(), 5u);
    EXPECT_EQ(startsPerTick(2), (std::vector<std::size_t>{5, 2}));
    EXPECT_EQ(started_, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(Throttler::getInstance().isRunning());
}

TEST_F(ThrottlerTest, CancelledActionIsSkippedWithoutUsingTheTicksBudget) {
    // With load 2 cancelled, the first tick goes on to load 5 and still starts five; load 6 is
    // left for the second.
    auto actions = enqueueLoads(7);
    actions[2]->cancel();
    scheduler_.advance(100);
    EXPECT_EQ(started_, (std::vector<int>{0, 1, 3, 4, 5}));
    scheduler_.advance(100);
    EXPECT_EQ(started_, (std::vector<int>{0, 1, 3, 4, 5, 6}));
    EXPECT_FALSE(actions[2]->isCalled());
}

TEST_F(ThrottlerTest, SetCountChangesTheBudgetFromTheNextTickOn) {
    enqueueLoads(8);
    scheduler_.advance(100);
    Throttler::setCount(1);
    // Five of the eight loads ran on the first tick under the old count, so three remain, one for
    // each tick.
    EXPECT_EQ(startsPerTick(3), (std::vector<std::size_t>{1, 1, 1}));
}

TEST_F(ThrottlerTest, EnqueueOnARunningQueueDoesNotShiftItsTimer) {
    enqueueLoads(1);
    scheduler_.advance(60);
    // Queued at 60 ms, this load runs at 100 ms with the first one; a restarted timer would hold
    // both back until 160.
    Throttler::enqueue([this] { started_.push_back(99); });
    scheduler_.advance(40);
    EXPECT_EQ(started_, (std::vector<int>{0, 99}));
}

TEST_F(ThrottlerTest, LoadQueuedOnAnIdleQueueWaitsAFullPeriod) {
    enqueueLoads(1);
    scheduler_.advance(250);  // ran at 100, idle since 200
    started_.clear();
    // Queued at 250 ms, it runs at 350. A timer still ticking from the first load would have run
    // it at 300.
    Throttler::enqueue([this] { started_.push_back(1); });
    scheduler_.advance(99);
    EXPECT_TRUE(started_.empty());
    scheduler_.advance(1);
    EXPECT_EQ(started_, std::vector<int>{1});
}

// The process-wide queue outlives the scheduler of one test: a queue left running on a replaced
// scheduler starts again on the current one.
TEST_F(ThrottlerTest, KeepsWorkingWhenTheCurrentSchedulerIsReplaced) {
    {
        // Five of the six loads run here, leaving one queued with the timer tied to this
        // scheduler. The fixture's scheduler is made current again before this one is destroyed,
        // and the next enqueue then runs both the leftover load 5 and 42.
        VirtualScheduler earlier;
        Scheduler::setCurrent(&earlier);
        enqueueLoads(6);
        earlier.advance(100);
        ASSERT_EQ(started_.size(), 5u);
        Scheduler::setCurrent(&scheduler_);
    }
    Throttler::enqueue([this] { started_.push_back(42); });
    scheduler_.advance(100);
    EXPECT_EQ(started_, (std::vector<int>{0, 1, 2, 3, 4, 5, 42}));
}

}  // namespace
}  // namespace vqmap

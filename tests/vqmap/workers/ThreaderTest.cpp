#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/workers/Threader.hpp"
#include "vqmap/workers/Threader2.hpp"

namespace vqmap {
namespace {

// Both time-sliced queues behave alike; each test runs on each of them.
template <typename Queue>
class TimeSliceTest : public test::VirtualTimeFixture {
protected:
    // An action that takes `ms` of clock time and records its number.
    void enqueueWork(int id, double ms) {
        Queue::enqueue([this, id, ms] {
            ran_.push_back(id);
            scheduler_.setNow(scheduler_.now() + ms / 1000.0);
        });
    }
    std::vector<int> ran_;
};

using Queues = ::testing::Types<Threader, Threader2>;
TYPED_TEST_SUITE(TimeSliceTest, Queues);

TYPED_TEST(TimeSliceTest, ActionLongerThanTheBudgetFinishesAndTheNextWaitsATick) {
    this->enqueueWork(1, 50);
    this->enqueueWork(2, 1);
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, std::vector<int>{1});
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, (std::vector<int>{1, 2}));
    EXPECT_FALSE(TypeParam::getInstance().isRunning());
}

// The clock is read before each action: 0, 8 and 16 ms are inside the 20 ms budget, 24 is not.
TYPED_TEST(TimeSliceTest, RunsActionsUntilTheClockPassesTheDeadline) {
    for (int id = 1; id <= 5; ++id) this->enqueueWork(id, 8);
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, (std::vector<int>{1, 2, 3}));
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, (std::vector<int>{1, 2, 3, 4, 5}));
}

TYPED_TEST(TimeSliceTest, CancelledActionsAreDropped) {
    this->enqueueWork(1, 0);
    auto cancelled = TypeParam::enqueue([this] { this->ran_.push_back(2); });
    this->enqueueWork(3, 0);
    cancelled->cancel();
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, (std::vector<int>{1, 3}));
}

TYPED_TEST(TimeSliceTest, SetLimitChangesTheBudgetOfLaterTicks) {
    TypeParam::setLimit(0.1);
    for (int id = 1; id <= 5; ++id) this->enqueueWork(id, 20);
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_.size(), 5u);
}

// A budget of zero would otherwise never run anything and keep the timer going for ever.
TYPED_TEST(TimeSliceTest, ZeroBudgetStillRunsOneActionPerTick) {
    TypeParam::setLimit(0);
    for (int id = 1; id <= 2; ++id) this->enqueueWork(id, 0);
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, std::vector<int>{1});
    this->scheduler_.advance(100);
    EXPECT_EQ(this->ran_, (std::vector<int>{1, 2}));
}

// A call queued by a call of the tick runs in the same tick while the budget lasts, else on the next.
TYPED_TEST(TimeSliceTest, ActionQueuedDuringATickRunsInItWhileTheBudgetLasts) {
    for (double ms : {1.0, 50.0}) {
        this->ran_.clear();
        TypeParam::enqueue([this, ms] {
            this->enqueueWork(1, ms);
            this->enqueueWork(2, 0);
        });
        this->scheduler_.advance(100);
        const std::vector<int> first = ms < 20 ? std::vector<int>{1, 2} : std::vector<int>{1};
        EXPECT_EQ(this->ran_, first) << ms << " ms";
        this->scheduler_.advance(100);
        EXPECT_EQ(this->ran_, (std::vector<int>{1, 2})) << ms << " ms";
        EXPECT_FALSE(TypeParam::getInstance().isRunning());
    }
}

// On virtual time only the cost charged per call moves the clock inside a tick; it is what lets
// the tick of a call that keeps queuing itself end at the deadline.
TYPED_TEST(TimeSliceTest, EndlesslyRequeuingActionEndsEachTickAtTheDeadline) {
    this->scheduler_.setCallCost(0.001);
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        TypeParam::enqueue(again);
    };
    TypeParam::enqueue(again);
    for (int tick = 1; tick <= 3; ++tick) {
        this->scheduler_.advance(100);
        // 20 calls of 1 ms fit the 20 ms budget; one more may slip in where the sum rounds low.
        EXPECT_GE(calls, 20 * tick) << "tick " << tick;
        EXPECT_LE(calls, 21 * tick) << "tick " << tick;
    }
    EXPECT_TRUE(TypeParam::getInstance().isRunning());
}

class TimeSliceQueuesTest : public test::VirtualTimeFixture {};

TEST_F(TimeSliceQueuesTest, TheTwoQueuesHaveSeparateListsAndBudgets) {
    std::vector<std::string> ran;
    Threader::setLimit(0);
    Threader::enqueue([&] { ran.push_back("a1"); });
    Threader::enqueue([&] { ran.push_back("a2"); });
    Threader2::enqueue([&] { ran.push_back("b1"); });
    Threader2::enqueue([&] { ran.push_back("b2"); });
    scheduler_.advance(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(Threader::getInstance().getLength(), 1u);
    EXPECT_EQ(Threader2::getInstance().getLength(), 0u);
}

}  // namespace
}  // namespace vqmap

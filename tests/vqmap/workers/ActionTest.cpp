/*
 * Pins down the states of an Action: call() marks it called, cancel() marks it cancelled, rearm()
 * clears both marks, and it is pending only while neither is set. The marks are independent, so an
 * action can be both called and cancelled. Captured counters and a recorder show whether the
 * stored call really ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqmap/workers/Action.hpp"

namespace vqmap {
namespace {

struct Recorder {
    std::vector<std::string> calls;
    // Joins both arguments into one entry, so "tile7" proves that each arrived in its place.
    void note(std::string what, int n) { calls.push_back(what + std::to_string(n)); }
};

TEST(Action, CallRunsTheBoundMethodWithItsArgumentsThenCountsAsCalled) {
    Recorder recorder;
    Action action(&Recorder::note, &recorder, std::string("tile"), 7);
    EXPECT_TRUE(action.isPending());
    action.call();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"tile7"});
    EXPECT_TRUE(action.isCalled());
    EXPECT_FALSE(action.isPending());
}

TEST(Action, CancelBeforeTheCallLeavesItUnrunAndNotPending) {
    int runs = 0;
    Action action([&] { ++runs; });
    action.cancel();
    EXPECT_FALSE(action.isPending());
    EXPECT_FALSE(action.isCalled());
    EXPECT_EQ(runs, 0);
}

TEST(Action, RearmedActionIsPendingAgainWithTheSameCall) {
    int runs = 0;
    Action action([&] { ++runs; });
    // The first round runs the call once, the second only cancels; the call after the loop brings
    // runs to 2, so rearming kept the stored call.
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "after a cancel" : "after a call");
        if (cancelFirst) {
            action.cancel();
        } else {
            action.call();
        }
        action.rearm();
        EXPECT_TRUE(action.isPending());
        EXPECT_FALSE(action.isCalled());
        EXPECT_FALSE(action.isCancelled());
    }
    action.call();
    EXPECT_EQ(runs, 2);
}

TEST(Action, CancelAfterTheCallKeepsItCalled) {
    Action action([] {});
    action.call();
    action.cancel();
    EXPECT_TRUE(action.isCalled());
    EXPECT_TRUE(action.isCancelled());
    EXPECT_FALSE(action.isPending());
}

// Skipping cancelled actions is the queues' job; a direct call still runs.
TEST(Action, CallDoesNotLookAtTheCancelFlag) {
    int runs = 0;
    Action action([&] { ++runs; });
    action.cancel();
    action.call();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vqmap

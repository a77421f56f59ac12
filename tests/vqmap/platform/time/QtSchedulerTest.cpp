/*
 * Checks the real-time scheduler on a running event loop: nothing fires inside the call that
 * starts it, so each test pumps events until its condition holds.
 */
#include <gtest/gtest.h>

#include "support/PumpEvents.hpp"
#include "vqmap/platform/time/QtScheduler.hpp"

namespace vqmap {
namespace {

TEST(QtScheduler, OneShotFiresOnTheEventLoopAndTheClockMoves) {
    QtScheduler s;
    const double before = s.now();
    int fired = 0;
    int completed = 0;
    auto timer = s.createTimer(1, 1);
    timer->onTimer.add([&] { ++fired; });
    timer->onComplete.add([&] { ++completed; });
    timer->start();
    EXPECT_EQ(fired, 0) << "never inside start()";
    ASSERT_TRUE(test::pumpEventsUntil([&] { return completed == 1; }));
    EXPECT_EQ(fired, 1);
    // The delay is given in milliseconds but now() counts seconds, hence 0.001.
    EXPECT_GE(s.now() - before, 0.001);
    const double r = s.random();
    EXPECT_TRUE(r >= 0 && r < 1);
}

TEST(QtScheduler, FrameClockRunsWhileOnFrameHasListeners) {
    QtScheduler s;
    EXPECT_FALSE(s.isFrameClockRunning());
    int frames = 0;
    ListenerKey key = s.onFrame.add([&] { ++frames; });
    EXPECT_TRUE(s.isFrameClockRunning());
    ASSERT_TRUE(test::pumpEventsUntil([&] { return frames >= 2; }));
    s.onFrame.remove(key);
    // The clock may stop a little after the last listener is removed, so the test waits for it.
    EXPECT_TRUE(test::pumpEventsUntil([&] { return !s.isFrameClockRunning(); }));
}

}  // namespace
}  // namespace vqmap

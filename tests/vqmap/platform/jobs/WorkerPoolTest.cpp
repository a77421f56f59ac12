/*
 * Exercises a pool that runs submitted work and hands each result to a receive function, once
 * under virtual time and otherwise with real threads. The fixture makes a virtual scheduler
 * current, so its test moves time by hand; the plain tests set the current scheduler to null and
 * pump events until results arrive. Submitting returns a handle that the tests hold on to, because
 * a dropped handle counts as cancelled. The cases follow cancellation before, during and after a
 * run, the thread that receives results, destruction of a busy pool and its restart after a stop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/PumpEvents.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {

namespace {

// scheduler_ is declared before pool_, so the pool is destroyed first. Both are built before SetUp
// makes the scheduler current, and both outlive TearDown, which clears it.
class WorkerPoolVirtualTime : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setCurrent(&scheduler_); }
    void TearDown() override { Scheduler::setCurrent(nullptr); }

    VirtualScheduler scheduler_;
    WorkerPool pool_{2};
};

}  // namespace

TEST_F(WorkerPoolVirtualTime, RunsInlineOnTheNextTurnAndDeliversOnlyToHeldUncancelledJobs) {
    std::vector<int> delivered;
    int ran = 0;
    // Builds work that returns ten times its number, so a delivered value names its job: 10 can
    // only have come from work(1).
    auto work = [&ran](int value) {
        return std::function<int(const JobToken&)>([&ran, value](const JobToken&) {
            ++ran;
            return value * 10;
        });
    };
    auto receive = std::function<void(int&&)>([&delivered](int&& v) { delivered.push_back(v); });

    std::shared_ptr<Job> kept = pool_.submit(work(1), receive);
    std::shared_ptr<Job> cancelled = pool_.submit(work(2), receive);
    pool_.submit(work(3), receive);  // handle dropped at once: cancelled
    cancelled->cancel();
    EXPECT_EQ(ran, 0) << "nothing runs inside submit";

    // One step of virtual time both runs the job and delivers its result; no event pumping is
    // needed here.
    scheduler_.advance(1);
    EXPECT_EQ(delivered, std::vector<int>{10});
    EXPECT_EQ(ran, 1) << "a job cancelled before its turn never runs";
    EXPECT_TRUE(kept->isDelivered());
    EXPECT_FALSE(cancelled->isDelivered());
    EXPECT_EQ(pool_.getQueuedCount(), 0u) << "inline jobs use no thread";
}

TEST(WorkerPool, RunsJobsOffTheUiThreadAndDeliversResultsOnIt) {
    Scheduler::setCurrent(nullptr);  // the real-time scheduler: real threads
    WorkerPool pool(3);
    const std::thread::id ui = std::this_thread::get_id();
    // Atomic because the pool's three threads may raise it at once, while delivered and allOnUi
    // are plain, as receivers are expected on this thread.
    std::atomic<int> offThread{0};
    int delivered = 0;
    bool allOnUi = true;
    std::vector<std::shared_ptr<Job>> jobs;
    for (int i = 0; i < 40; ++i) {
        jobs.push_back(pool.submit(std::function<int(const JobToken&)>([&offThread, ui, i](const JobToken&) {
                                       if (std::this_thread::get_id() != ui) ++offThread;
                                       return i;
                                   }),
                                   std::function<void(int&&)>([&](int&&) {
                                       ++delivered;
                                       allOnUi = allOnUi && std::this_thread::get_id() == ui;
                                   })));
    }
    // Job 7 may already have run by now. No events have been pumped since it was submitted, so
    // cancelling can still hold back its result, which leaves 40 - 1 = 39 deliveries.
    jobs[7]->cancel();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return delivered == 39; }));
    test::pumpEventsUntil([] { return false; }, 50);  // a late delivery of the cancelled job would show here
    EXPECT_EQ(delivered, 39);
    EXPECT_TRUE(allOnUi);
    // A lower bound, since job 7 may or may not have run before it was cancelled: the count is 39
    // or 40.
    EXPECT_GE(offThread.load(), 39);
    EXPECT_EQ(pool.getThreadCount(), 3u);
}

TEST(WorkerPool, DestroyingThePoolCancelsRunningAndQueuedJobsAndJoins) {
    Scheduler::setCurrent(nullptr);
    std::atomic<int> ran{0};
    std::atomic<bool> firstStarted{false};
    std::vector<std::shared_ptr<Job>> jobs;
    {
        WorkerPool pool(1);
        // The first job holds the only thread until the pool's destructor cancels it.
        jobs.push_back(pool.submit(std::function<int(const JobToken&)>([&firstStarted](const JobToken& token) {
                                       // Tells the test that the only thread is taken. The loop
                                       // below ends just when the token reports cancellation, so a
                                       // destructor that joined without cancelling would hang.
                                       firstStarted = true;
                                       while (!token.isCancelled()) std::this_thread::yield();
                                       return 0;
                                   }),
                                   std::function<void(int&&)>([](int&&) {})));
        while (!firstStarted) std::this_thread::yield();
        // The first job occupies the thread, so these 200 stay in the queue until the pool is
        // destroyed at the end of the block.
        for (int i = 0; i < 200; ++i) {
            jobs.push_back(pool.submit(std::function<int(const JobToken&)>([&ran](const JobToken& token) {
                                           if (!token.isCancelled()) ++ran;
                                           return 0;
                                       }),
                                       std::function<void(int&&)>([](int&&) {})));
        }
    }
    EXPECT_EQ(ran.load(), 0) << "queued jobs were dropped, not run";
    test::pumpEventsUntil([] { return false; }, 20);  // posted results of finished jobs find them cancelled
    for (const auto& job : jobs) EXPECT_FALSE(job->isDelivered());
}

}  // namespace vqmap

namespace vqmap {

// Each job delivers 1, so delivered is both the sum and the count of results. After the stop the
// thread count is 0, and a single new job brings back both threads.
TEST(WorkerPool, StoppedThreadsStartAgainWithTheNextJob) {
    Scheduler::setCurrent(nullptr);
    WorkerPool pool(2);
    int delivered = 0;
    // Returns the handle, which first and second keep so that their jobs are not cancelled.
    const auto submit = [&] {
        return pool.submit(std::function<int(const JobToken&)>([](const JobToken&) { return 1; }),
                           std::function<void(int&&)>([&delivered](int&& v) { delivered += v; }));
    };
    auto first = submit();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return delivered == 1; }));
    pool.stopThreads();
    EXPECT_EQ(pool.getThreadCount(), 0u);
    auto second = submit();
    ASSERT_TRUE(test::pumpEventsUntil([&] { return delivered == 2; }));
    EXPECT_EQ(pool.getThreadCount(), 2u);
}

}  // namespace vqmap

/*
 * Drives timers, frames and delayed calls on a clock that moves when a test calls advance(), so
 * the order and the time of each callback can be compared exactly. Most tests start timers,
 * advance by some milliseconds and compare the log of what ran. A timer belongs to whoever holds
 * its handle, so tests keep handles for as long as they expect firings. Elapsed virtual time and
 * the clock read by now() are separate: setting the clock or charging for calls leaves timers
 * where they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {
namespace {

// Records "name@ms" for every callback, in the order they ran.
struct Log {
    VirtualScheduler& scheduler;
    std::vector<std::string> entries;

    void note(const std::string& name) { entries.push_back(name + "@" + formatNumber(scheduler.getElapsedMs())); }
    // The name is copied into the function because callers pass temporaries such as name +
    // ".done". The log itself is captured by pointer, so it must stay in place while its timers
    // can fire.
    std::function<void()> noter(const std::string& name) {
        return [this, name] { note(name); };
    }
};

// The caller has to keep the returned handle: the scheduler does not keep the timer alive, and a
// dropped one never fires.
std::shared_ptr<Timer> makeTimer(VirtualScheduler& s, Log& log, const std::string& name, double delay, int repeats) {
    auto timer = s.createTimer(delay, repeats);
    timer->onTimer.add(log.noter(name));
    timer->onComplete.add(log.noter(name + ".done"));
    return timer;
}

TEST(VirtualScheduler, FiresTimersInDueThenStartOrderWithCompletionAfterTheLastRepeat) {
    struct Row {
        const char* name;
        double delay;
        int repeats;
    };
    // Started in table order, so timers due at the same instant run in table order (100, 250 ms).
    const Row rows[] = {{"A", 100, 3}, {"B", 50, 0}, {"C", 100, 1}, {"D", 250, 2}};
    VirtualScheduler s;
    Log log{s, {}};
    // Holds the handles for the whole test; a repeat count of 0, as in B, means the timer runs
    // until stopped.
    std::vector<std::shared_ptr<Timer>> timers;
    for (const Row& row : rows) {
        timers.push_back(makeTimer(s, log, row.name, row.delay, row.repeats));
        timers.back()->start();
    }
    // At 100 ms A, B and C are all due and run in start order, although B has fired and been
    // scheduled again since. A completion comes right after its own timer's last firing, before
    // the next timer due at that instant: C.done@100 precedes B@150.
    s.advance(300);
    const std::vector<std::string> expected = {
        "B@50",  "A@100", "B@100", "C@100", "C.done@100", "B@150", "A@200",
        "B@200", "B@250", "D@250", "A@300", "A.done@300", "B@300",
    };
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(timers[0]->getCurrentCount(), 3);
    EXPECT_FALSE(timers[0]->isRunning());
    EXPECT_TRUE(timers[1]->isRunning());
    EXPECT_EQ(s.getElapsedMs(), 300);

    log.entries.clear();
    s.advance(200);  // D's second and last firing at 500, the end of the advance, is included
    // B is due at 500 as well but was started before D, so D's completion is the last entry.
    EXPECT_EQ(log.entries.back(), "D.done@500");
}

TEST(VirtualScheduler, SplitAdvancesGiveTheSameFiringsAsOne) {
    VirtualScheduler s;
    Log log{s, {}};
    auto a = makeTimer(s, log, "A", 30, 4);
    a->start();
    // The firing at 30 falls exactly on the end of the third step. It must run there once, neither
    // put off to the next step nor repeated by it.
    for (int i = 0; i < 12; ++i) s.advance(10);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"A@30", "A@60", "A@90", "A@120", "A.done@120"}));
}

TEST(VirtualScheduler, TimerStartedInsideACallbackFiresInTheSameAdvance) {
    VirtualScheduler s;
    Log log{s, {}};
    auto inner = makeTimer(s, log, "inner", 30, 2);
    auto outer = s.createTimer(100, 1);
    outer->onTimer.add([&] {
        log.note("outer");
        inner->start();  // due at 130 and 160, both inside this advance
    });
    outer->start();
    s.advance(160);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"outer@100", "inner@130", "inner@160", "inner.done@160"}));
}

TEST(VirtualScheduler, StopInsideACallbackCancelsAFiringDueAtTheSameTime) {
    VirtualScheduler s;
    Log log{s, {}};
    auto first = s.createTimer(10, 0);
    auto second = makeTimer(s, log, "second", 10, 0);
    first->onTimer.add([&] {
        log.note("first");
        // The second timer is already due at this same instant, so the scheduler must look again
        // after each callback and not work through a list made beforehand.
        second->stop();
        first->stop();  // stopping itself: no further firing and no completion
    });
    first->start();
    second->start();
    s.advance(100);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first@10"}));
    EXPECT_EQ(s.getScheduledTimerCount(), 0u);
    EXPECT_EQ(second->getCurrentCount(), 0);
}

TEST(VirtualScheduler, FramesFallOnMultiplesOfThePeriodAfterTimersOfTheSameInstant) {
    VirtualScheduler s;
    s.setFrameRate(20);  // 50 ms
    Log log{s, {}};
    s.onFrame.add(log.noter("F"));
    auto t = makeTimer(s, log, "T", 40, 3);
    t->start();
    s.advance(130);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"T@40", "F@50", "T@80", "F@100", "T@120", "T.done@120"}));

    // Frames are counted from time 0, not from the change of rate; otherwise the next one would
    // fall at 230, which this advance also reaches.
    s.setFrameRate(10);  // from 130 ms the next multiple of 100 ms is 200
    log.entries.clear();
    s.advance(100);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"F@200"}));
}

TEST(VirtualScheduler, DroppingTheLastHandleSilencesTheTimerEvenMidFiring) {
    VirtualScheduler s;
    int laterListener = 0;
    int completions = 0;
    auto timer = s.createTimer(10, 1);
    // The handle is captured by reference. A copy would make the timer own itself through its
    // listener, and dropping the outer handle would no longer end it. Here the last handle goes
    // while the timer is firing, and neither the next listener nor the completion may run.
    timer->onTimer.add([&] { timer.reset(); });
    timer->onTimer.add([&] { ++laterListener; });
    timer->onComplete.add([&] { ++completions; });
    timer->start();
    s.advance(20);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(laterListener, 0);
    EXPECT_EQ(completions, 0);

    int fired = 0;
    auto dropped = s.createTimer(10, 0);
    dropped->onTimer.add([&] { ++fired; });
    dropped->start();
    dropped.reset();
    s.advance(100);
    EXPECT_EQ(fired, 0);
    // The dropped timer also leaves the schedule and does not stay as a dead entry.
    EXPECT_EQ(s.getScheduledTimerCount(), 0u);
}

TEST(VirtualScheduler, StartStopResetAndDelayChanges) {
    VirtualScheduler s;
    Log log{s, {}};
    auto t = makeTimer(s, log, "T", 100, 2);
    t->start();
    s.advance(150);
    // One of two firings has happened by 150. stop() keeps that count, while reset() further down
    // clears it.
    t->stop();
    s.advance(100);  // paused: nothing
    t->start();      // resumes with a full delay from 250, count kept: the last firing at 350
    t->start();      // already running: no change
    s.advance(100);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"T@100", "T@350", "T.done@350"}));

    log.entries.clear();
    t->start();       // completed: starts over from a count of 0
    t->setDelay(10);  // the firing due at 450 keeps its time; the next one follows 10 ms later
    s.advance(200);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"T@450", "T@460", "T.done@460"}));

    // The time is 550 and the delay 10, so a firing is due at 560. The reset at 555 comes first,
    // and the log keeps its three entries.
    t->start();
    s.advance(5);
    t->reset();
    EXPECT_EQ(t->getCurrentCount(), 0);
    EXPECT_FALSE(t->isRunning());
    s.advance(100);
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST(VirtualScheduler, CountDuringCallbacksAndSubMillisecondDelays) {
    VirtualScheduler s;
    auto t = s.createTimer(0, 3);  // 0 counts as 1 ms
    std::vector<std::pair<int, bool>> seen;
    // The count is raised before the listeners run, and on the last firing the timer has already
    // stopped: the third call sees 3 and false. A listener may therefore start the timer again.
    t->onTimer.add([&] { seen.emplace_back(t->getCurrentCount(), t->isRunning()); });
    t->start();
    s.advance(10);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}}));
    EXPECT_EQ(t->getDelay(), 1);

    // The delay is raised to 1 ms and the negative repeat count becomes 0, endless. With a delay
    // of 0 the advance would never get past the current instant.
    auto forever = s.createTimer(-5, -1);  // a repeating timer cannot spin at one instant
    int fired = 0;
    forever->onTimer.add([&] { ++fired; });
    forever->start();
    s.advance(5);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(forever->getRepeatCount(), 0);
}

TEST(VirtualScheduler, CallLaterRunsOnceAndLetsGoOfItsFunction) {
    VirtualScheduler s;
    int runs = 0;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // After token.reset() the function holds the only reference, so the weak pointer shows when
    // the function is destroyed. Expiry after the run means that captured objects are not held any
    // longer.
    s.callLater(20, [&runs, token] { ++runs; });  // handle dropped: the scheduler keeps the timer
    token.reset();
    s.advance(19);
    EXPECT_EQ(runs, 0);
    s.advance(100);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watch.expired());

    auto cancelled = s.callLater(20, [&runs] { ++runs; });
    cancelled->stop();
    s.advance(100);
    EXPECT_EQ(runs, 1);
}

TEST(VirtualScheduler, ClockRandomAndMisuse) {
    VirtualScheduler s;
    s.advance(1500);
    EXPECT_DOUBLE_EQ(s.now(), 1.5);
    // Setting the clock does not shift timers: this one still fires 500 ms of virtual time later,
    // when the clock reads 100 + 0.5.
    s.setNow(100);
    bool fired = false;
    auto t = s.createTimer(500, 1);
    t->onTimer.add([&] { fired = true; });
    t->start();
    s.advance(500);
    EXPECT_TRUE(fired);
    EXPECT_DOUBLE_EQ(s.now(), 100.5);

    // The given numbers are handed out first, then the generator takes over from its beginning.
    // They use up none of its values, so it matches a fresh scheduler from the first draw.
    s.setRandomSequence({0.25, 0.0});
    EXPECT_EQ(s.random(), 0.25);
    EXPECT_EQ(s.random(), 0.0);
    VirtualScheduler other;
    for (int i = 0; i < 100; ++i) {
        const double r = s.random();
        EXPECT_EQ(r, other.random()) << "same default seed, same sequence";
        EXPECT_TRUE(r >= 0 && r < 1);
    }
    EXPECT_THROW(s.setRandomSequence({1.0}), std::invalid_argument);

    EXPECT_THROW(s.advance(-1), std::invalid_argument);
    auto nested = s.createTimer(1, 1);
    // The inner call throws inside the callback and the exception leaves through the outer
    // advance(). That must still clear its mark of being in progress, or the next advance would be
    // refused too.
    nested->onTimer.add([&] { s.advance(1); });
    nested->start();
    EXPECT_THROW(s.advance(1), std::logic_error);
    s.advance(1);  // usable again after the failed call
}

// The charge per queued call moves the clock but not virtual time: timers and frames keep their times.
TEST(VirtualScheduler, QueuedCallChargeMovesTheClockOnly) {
    VirtualScheduler s;
    EXPECT_EQ(s.getCallCost(), VirtualScheduler::kDefaultCallCost);
    s.setCallCost(0.25);
    int fired = 0;
    auto t = s.createTimer(100, 1);
    t->onTimer.add([&] {
        ++fired;
        s.chargeQueuedCall();
        s.chargeQueuedCall();
    });
    t->start();
    s.advance(100);
    EXPECT_EQ(fired, 1);
    // The clock shows 0.1 s of advance plus two charges of 0.25 s, while elapsed time stays at 100
    // ms.
    EXPECT_DOUBLE_EQ(s.now(), 0.6);
    EXPECT_EQ(s.getElapsedMs(), 100);
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(s.setCallCost(bad), std::invalid_argument) << bad;
    }
    // A refused value leaves the earlier cost in force.
    EXPECT_EQ(s.getCallCost(), 0.25);
}

TEST(VirtualScheduler, TimersOutlivingTheirSchedulerStayInert) {
    std::shared_ptr<Timer> survivor;
    {
        VirtualScheduler s;
        // The timer is held outside the block and outlives the scheduler that made it. From then
        // on start() and stop() must do nothing, since there is no scheduler left to reach.
        survivor = s.createTimer(10, 0);
        survivor->start();
    }
    EXPECT_FALSE(survivor->isRunning());
    survivor->start();
    EXPECT_FALSE(survivor->isRunning());
    survivor->stop();
}

TEST(Scheduler, CurrentIsTheInstalledOneOrTheRealTimeDefault) {
    // Taken before anything is installed, so it is the default. Installing a scheduler must not
    // replace it: clearing the installed one gives the same object back.
    Scheduler& fallback = Scheduler::current();
    VirtualScheduler virtualOne;
    Scheduler::setCurrent(&virtualOne);
    EXPECT_EQ(&Scheduler::current(), &virtualOne);
    Scheduler::setCurrent(nullptr);
    EXPECT_EQ(&Scheduler::current(), &fallback);
    EXPECT_EQ(dynamic_cast<VirtualScheduler*>(&fallback), nullptr);
}

}  // namespace
}  // namespace vqmap

/*
 * Checks in which order, and at which virtual time, a command group starts its steps, ends, and
 * reports to the manager that runs it. Steps, groups and the manager all append to one shared log,
 * so a single comparison covers the nesting of their events. Executing a group runs its first step
 * inside the call; later steps wait in the Threader queue until a test advances the virtual clock
 * with tick(). Assertions placed before a tick therefore see only the synchronous part of a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/CommandTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/commands/CommandGroup.hpp"
#include "vqmap/commands/FunctionCommand.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/CommandManager.hpp"

namespace vqmap {
namespace {

class CommandGroupTest : public test::VirtualTimeFixture {
protected:
    CommandGroupTest() {
        manager_.onExecute.add([this](Command&) { log_.push_back("manager execute"); });
        manager_.onDestroy.add([this](Command&) { log_.push_back("manager destroy"); });
    }
    std::shared_ptr<FunctionCommand> function(const std::string& name) {
        return std::make_shared<FunctionCommand>([this, name](CommandContext&) { log_.push_back(name); });
    }
    // The listeners stay on the group, so a group executed twice logs both runs. They write to the
    // fixture's log, which has to outlive every run.
    std::shared_ptr<CommandGroup> group(std::vector<std::shared_ptr<Command>> steps) {
        auto g = std::make_shared<CommandGroup>();
        for (auto& step : steps) g->add(step);
        g->onSuccess.add([this](Command&) { log_.push_back("group success"); });
        g->onError.add([this](Command&) { log_.push_back("group error"); });
        g->onTerminate.add([this](Command&) { log_.push_back("group terminate"); });
        g->onDestroy.add([this](Command&) { log_.push_back("group destroy"); });
        return g;
    }
    void tick() { scheduler_.advance(100); }

    // Declared before manager_ and so destroyed after it: a listener called while the manager goes
    // away would still find a live log.
    std::vector<std::string> log_;
    CommandManager manager_{nullptr};
};

// "s2 returned" before the group's success: the success is not made inside the step's own call.
TEST_F(CommandGroupTest, LaterStepsAndTheGroupsSuccessRunFromTheWorkQueue) {
    auto second = std::make_shared<test::LoggingCommand>("s2", log_, [this](Command& c) {
        c.success();
        log_.push_back("s2 returned");
    });
    manager_.execute(group({function("f1"), second}));
    EXPECT_EQ(log_, (std::vector<std::string>{"manager execute", "f1"}));
    // The one queued action is the start of s2; f1 has already run inside execute().
    EXPECT_EQ(Threader::getInstance().getLength(), 1u);

    tick();
    EXPECT_EQ(log_, (std::vector<std::string>{"manager execute", "f1", "s2 execute", "s2 success", "s2 clean-up",
                                              "s2 destroy", "s2 returned", "group success", "group destroy",
                                              "manager destroy"}));
    EXPECT_EQ(manager_.getCommand(), nullptr);
}

// Each hand-over is queued during the tick that runs the step before it, and a tick runs until its
// budget is spent, so a nested group finishes in the first tick after its first step.
TEST_F(CommandGroupTest, NestedGroupRunsEveryStepInOneTick) {
    std::vector<std::pair<std::string, double>> at;
    // Records the virtual time at which the step runs, which the shared log cannot show.
    auto timed = [&](const std::string& name) {
        return std::make_shared<FunctionCommand>(
            [&at, name, this](CommandContext&) { at.emplace_back(name, scheduler_.getElapsedMs()); });
    };
    auto outer = group({timed("f1"), group({timed("f2"), timed("f3")}), timed("f4")});
    outer->onSuccess.add([&](Command&) { at.emplace_back("end", scheduler_.getElapsedMs()); });
    manager_.execute(outer);
    tick();
    // f1 runs inside execute(), before the clock moves, hence 0. The inner group's steps, f4 and
    // the outer success all follow within the tick at 100; f4 also shows that the inner group's
    // success moves the outer one on.
    const std::vector<std::pair<std::string, double>> expected = {
        {"f1", 0}, {"f2", 100}, {"f3", 100}, {"f4", 100}, {"end", 100}};
    EXPECT_EQ(at, expected);
    EXPECT_EQ(manager_.getCommand(), nullptr);
    EXPECT_FALSE(Threader::getInstance().isRunning());
}

// The measure is traced through one run: the first read sees NaN and stores 7, write replaces it
// with 42, the second read sees 42 and stores 7 again. That last 7 is what a context kept for the
// next run would show.
TEST_F(CommandGroupTest, StepsShareOneContextAndEachRunGetsAFreshOne) {
    auto write = std::make_shared<FunctionCommand>([](CommandContext& c) { c.measure = 42; });
    std::vector<double> seen;
    auto read = std::make_shared<FunctionCommand>([&seen](CommandContext& c) {
        seen.push_back(c.measure);
        c.measure = 7;
    });
    auto g = group({read, write, read});
    manager_.execute(g);
    tick();
    tick();
    tick();
    // No tick follows, so only the first read of the second run happens, which makes three entries
    // in all.
    manager_.execute(g);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(std::isnan(seen[0]));
    EXPECT_EQ(seen[1], 42);
    EXPECT_TRUE(std::isnan(seen[2])) << "a new run starts with an empty context";
}

TEST_F(CommandGroupTest, RepeatingGroupCallsItsStepFromTheQueueUntilCancelled) {
    auto g = group({function("f")});
    g->setRepeat(true);
    manager_.execute(g);
    tick();
    // One call comes from execute() itself, so more than two means that the single tick ran at
    // least two repeats.
    EXPECT_GT(std::count(log_.begin(), log_.end(), "f"), 2) << "starts queued during a tick run in it";
    for (int i = 0; i < 3; ++i) tick();
    // Taken after four ticks as the baseline; the count must stay the same through the four ticks
    // after termination.
    const auto calls = std::count(log_.begin(), log_.end(), "f");

    manager_.terminate();
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "f"), calls) << "no step starts after termination";
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "group terminate"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "manager destroy"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "group success"), 0);
}

// A repeating group without steps has nothing to loop over; it succeeds like a plain one.
TEST_F(CommandGroupTest, GroupWithoutStepsSucceedsAtOnceRepeatingOrNot) {
    for (bool repeat : {false, true}) {
        log_.clear();
        auto g = group({});
        g->setRepeat(repeat);
        // No tick is needed: with no step to wait for, the whole run from execute to destroy
        // happens inside this call.
        manager_.execute(g);
        EXPECT_EQ(log_,
                  (std::vector<std::string>{"manager execute", "group success", "group destroy", "manager destroy"}))
            << "repeat " << repeat;
    }
}

TEST_F(CommandGroupTest, FailingSecondOfThreeStepsFailsTheGroupAndTheThirdNeverStarts) {
    auto failing = std::make_shared<test::LoggingCommand>("s2", log_, [](Command& c) { c.error(); });
    manager_.execute(group({function("s1"), failing, function("s3")}));
    // The first tick runs s2, which fails; the second would give a wrongly queued s3 its chance to
    // start.
    tick();
    tick();
    // The group hears the step's onError, so it ends before the step has cleaned up.
    EXPECT_EQ(log_, (std::vector<std::string>{"manager execute", "s1", "s2 execute", "s2 error", "group error",
                                              "group destroy", "manager destroy", "s2 clean-up", "s2 destroy"}));
}

TEST_F(CommandGroupTest, TerminatingTheGroupTerminatesItsRunningStep) {
    // Given no action to run, this step stays active after it starts, so the group is still in its
    // second step when it is terminated.
    auto waiting = std::make_shared<test::LoggingCommand>("tap", log_);
    manager_.execute(group({function("f1"), waiting, function("f3")}));
    tick();
    log_.clear();
    manager_.terminate();
    tick();
    // The group announces its termination first, but its destroy comes only after the step has
    // fully ended. f3 is missing even though a tick followed.
    EXPECT_EQ(log_, (std::vector<std::string>{"group terminate", "tap terminate", "tap clean-up", "tap destroy",
                                              "group destroy", "manager destroy"}));
}

TEST_F(CommandGroupTest, GroupTerminatedBetweenTwoStepsStartsNoFurtherStep) {
    auto g = group({function("f1"), function("f2")});
    manager_.execute(g);
    // f1 has finished inside execute() and f2 is queued but not started, which is the gap this
    // test needs.
    ASSERT_TRUE(g->isStartPending());
    manager_.terminate();
    EXPECT_FALSE(g->isStartPending());
    tick();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "f2"), 0);
}

// The queued start points at the group; dropping the group must not leave it to run.
TEST_F(CommandGroupTest, GroupDestroyedWithAStartPendingLeavesNothingToRun) {
    // Built without the helper and run without the manager, so f1 and f2 are the only possible log
    // entries and no manager keeps the group alive.
    auto g = std::make_shared<CommandGroup>();
    g->add(function("f1"));
    g->add(function("f2"));
    g->execute();
    // Drops the last owner while the start of f2 is still queued; the tick below would run that
    // start if the group had not withdrawn it.
    g.reset();
    tick();
    EXPECT_EQ(log_, std::vector<std::string>{"f1"});
}

}  // namespace
}  // namespace vqmap

/*
 * Checks how a command manager hands over from one command to the next, using two logging
 * commands. The commands and the manager's listeners write to one shared log, so a single list
 * comparison proves the order across both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/CommandTestSupport.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {
namespace {

class CommandManagerTest : public ::testing::Test {
protected:
    CommandManagerTest() {
        manager_.onExecute.add([this](Command& c) { log_.push_back("manager execute " + name(c)); });
        manager_.onDestroy.add([this](Command& c) { log_.push_back("manager destroy " + name(c)); });
    }
    std::string name(const Command& c) const { return &c == a_.get() ? "A" : &c == b_.get() ? "B" : "?"; }

    // Declared before the commands because they are built with it and members initialise in
    // declaration order.
    std::vector<std::string> log_;
    CommandManager manager_{nullptr};
    std::shared_ptr<test::LoggingCommand> a_ = std::make_shared<test::LoggingCommand>("A", log_);
    std::shared_ptr<test::LoggingCommand> b_ = std::make_shared<test::LoggingCommand>("B", log_);
};

TEST_F(CommandManagerTest, StartingACommandTerminatesTheRunningOneFirst) {
    manager_.execute(a_);
    // Drops the entries from A's start, leaving only those of the switch to B.
    log_.clear();
    manager_.execute(b_);
    EXPECT_EQ(log_, (std::vector<std::string>{"A terminate", "A clean-up", "A destroy", "manager destroy A",
                                              "manager execute B", "B execute"}));
    EXPECT_EQ(manager_.getCommand(), b_.get());
}

TEST_F(CommandManagerTest, CommandEndingByItselfIsReportedOnceAndNoLongerCurrent) {
    manager_.execute(a_);
    a_->success();
    // The command has already ended by success, so neither this call nor the manager's may report
    // a second destroy.
    a_->terminate();
    manager_.terminate();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "manager destroy A"), 1);
    EXPECT_EQ(manager_.getCommand(), nullptr);
}

TEST_F(CommandManagerTest, EachRunGetsAFreshContext) {
    manager_.execute(a_);
    CommandContext* first = a_->getContext();
    // Runs the same object again, so a context kept from the first run would show as an equal
    // pointer.
    manager_.execute(a_);
    EXPECT_NE(a_->getContext(), nullptr);
    EXPECT_NE(a_->getContext(), first);
}

TEST_F(CommandManagerTest, CanvasTakesNoPointerInput) {
    // Both flags are off, unlike the control manager's canvas, whose children stay reachable.
    EXPECT_FALSE(manager_.getCanvas()->isMouseEnabled());
    EXPECT_FALSE(manager_.getCanvas()->isMouseChildren());
}

}  // namespace
}  // namespace vqmap

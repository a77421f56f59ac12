#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/maps/CommandManager.hpp"
#include "support/CommandTestSupport.hpp"
#include "vqmap/platform/DisplayNode.hpp"

namespace vqmap {
namespace {

class CommandManagerTest : public ::testing::Test {
protected:
    CommandManagerTest() {
        manager.onExecute.add([this](Command& c) { log.push_back("manager execute " + name(c)); });
        manager.onDestroy.add([this](Command& c) { log.push_back("manager destroy " + name(c)); });
    }
    std::string name(const Command& c) const { return &c == a.get() ? "A" : &c == b.get() ? "B" : "?"; }

    std::vector<std::string> log;
    CommandManager manager{nullptr};
    std::shared_ptr<test::LoggingCommand> a = std::make_shared<test::LoggingCommand>("A", log);
    std::shared_ptr<test::LoggingCommand> b = std::make_shared<test::LoggingCommand>("B", log);
};

TEST_F(CommandManagerTest, StartingACommandTerminatesTheRunningOneFirst) {
    manager.execute(a);
    log.clear();
    manager.execute(b);
    EXPECT_EQ(log, (std::vector<std::string>{"A terminate", "A clean-up", "A destroy", "manager destroy A",
                                             "manager execute B", "B execute"}));
    EXPECT_EQ(manager.getCommand(), b.get());
}

TEST_F(CommandManagerTest, CommandEndingByItselfIsReportedOnceAndNoLongerCurrent) {
    manager.execute(a);
    a->success();
    a->terminate();
    manager.terminate();
    EXPECT_EQ(std::count(log.begin(), log.end(), "manager destroy A"), 1);
    EXPECT_EQ(manager.getCommand(), nullptr);
}

TEST_F(CommandManagerTest, EachRunGetsAFreshContext) {
    manager.execute(a);
    CommandContext* first = a->getContext();
    manager.execute(a);
    EXPECT_NE(a->getContext(), nullptr);
    EXPECT_NE(a->getContext(), first);
}

TEST_F(CommandManagerTest, CanvasTakesNoPointerInput) {
    EXPECT_FALSE(manager.getCanvas()->isMouseEnabled());
    EXPECT_FALSE(manager.getCanvas()->isMouseChildren());
}

}  // namespace
}  // namespace vqmap

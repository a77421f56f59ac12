#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CommandTestSupport.hpp"
#include "vqmap/maps/Command.hpp"

namespace vqmap {
namespace {

struct EndingRow {
    const char* name;
    void (Command::*end)();
    const char* signal;
};

class CommandEnding : public ::testing::TestWithParam<EndingRow> {};

// Outcome listeners see the command before its clean-up; onDestroy comes last.
TEST_P(CommandEnding, FiresItsSignalThenCleansUpThenFiresDestroy) {
    std::vector<std::string> log;
    auto command = std::make_shared<test::LoggingCommand>("c", log);
    command->execute();
    (command.get()->*GetParam().end)();
    EXPECT_EQ(
        log, (std::vector<std::string>{"c execute", std::string("c ") + GetParam().signal, "c clean-up", "c destroy"}));
    EXPECT_FALSE(command->isRunning());
}

// A late reply must not end a command a second time.
TEST_P(CommandEnding, IsIgnoredOnceTheCommandHasEnded) {
    std::vector<std::string> log;
    auto command = std::make_shared<test::LoggingCommand>("c", log);
    command->execute();
    command->terminate();
    log.clear();
    (command.get()->*GetParam().end)();
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CommandEnding,
                         ::testing::Values(EndingRow{"Success", &Command::success, "success"},
                                           EndingRow{"Error", &Command::error, "error"},
                                           EndingRow{"Terminate", &Command::terminate, "terminate"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The last owner may let go of the command from inside its own onDestroy.
TEST(Command, SurvivesItsLastOwnerDroppingItDuringTheEnding) {
    std::vector<std::string> log;
    auto command = std::make_shared<test::LoggingCommand>("c", log);
    command->onDestroy.add([&command](Command&) { command.reset(); });
    command->execute();
    command->success();
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(log.back(), "c destroy");
}

}  // namespace
}  // namespace vqmap

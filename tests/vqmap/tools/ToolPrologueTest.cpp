/*
 * Runs command lines through the step that opens a tool and checks whether it ends the program
 * with a status or lets it go on. The table rows go through ToolPrologue::parse with a real
 * ArgParser, while the last test hands ToolPrologue::answer an outcome already worked out. Both
 * write to string streams, so the text on each stream is compared exactly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/ArgParser.hpp"
#include "common/ToolPrologue.hpp"

namespace vqmap {
namespace {

struct PrologueRow {
    const char* name;
    std::vector<const char*> argv;
    std::optional<int> status;  // none: the program goes on
};

class ToolPrologueTest : public ::testing::TestWithParam<PrologueRow> {};

TEST_P(ToolPrologueTest, AnswersHelpAndBrokenRulesAndLetsTheRestThrough) {
    const PrologueRow& row = GetParam();
    ArgParser parser("demo", "  a demo");
    parser.addFlag("fast", "go fast");
    parser.addPositional("IN", "input");
    std::ostringstream out, err;
    const auto status = ToolPrologue::parse(parser, static_cast<int>(row.argv.size()), row.argv.data(), out, err);
    // The checks below pick their expected text by this status, so a wrong one ends the row here.
    ASSERT_EQ(status, row.status);
    // An empty optional equals neither 0 nor 2, so a row that goes on must leave both streams
    // empty.
    EXPECT_EQ(out.str(), status == 0 ? parser.usage() : "");
    if (status == 2) {
        EXPECT_FALSE(parser.error().empty());
        EXPECT_EQ(err.str(), "demo: " + parser.error() + "\n" + parser.usage());
    } else {
        EXPECT_EQ(err.str(), "");
    }
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rows, ToolPrologueTest,
                         ::testing::Values(PrologueRow{"Work", {"demo", "--fast", "a.txt"}, std::nullopt},
                                           PrologueRow{"Help", {"demo", "--help"}, 0},
                                           PrologueRow{"HelpWithoutTheRequiredPositional", {"demo", "-h"}, 0},
                                           PrologueRow{"UnknownOption", {"demo", "--slow", "a.txt"}, 2},
                                           PrologueRow{"MissingPositional", {"demo"}, 2}),
                         [](const ::testing::TestParamInfo<PrologueRow>& row) { return std::string(row.param.name); });

TEST(ToolPrologueTest, AnswerSpeaksForAProgramThatParsedItself) {
    std::ostringstream out, err;
    EXPECT_EQ(ToolPrologue::answer("seed", false, false, "--out is required", "usage: seed\n", out, err), 2);
    EXPECT_EQ(err.str(), "seed: --out is required\nusage: seed\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ToolPrologue::answer("seed", true, false, "", "usage: seed\n", out, err), std::nullopt);
    EXPECT_EQ(ToolPrologue::answer("seed", true, true, "", "usage: seed\n", out, err), 0);
    // The streams are never cleared between the calls, so a single usage text here also shows that
    // the call before, which let the program go on, printed nothing.
    EXPECT_EQ(out.str(), "usage: seed\n");
}

}  // namespace
}  // namespace vqmap

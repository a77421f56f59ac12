#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// An empty folder checked at a deep level: the tiles are counted, ten paths listed.
TEST(BakeCheckTool, ListsTenMissingPathsAndCountsTheRest) {
    const TempFolder folder;
    const ProgramRun run = runProgram(VQMAP_BAKE_EXE, {"--check", folder.str(), "--levels", "20"});
    EXPECT_EQ(run.status, 1) << run.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex("level 20: (\\d+) tiles, (\\d+) missing, 0 unreadable\n")))
        << run.out;
    EXPECT_EQ(m[1], m[2]);
    const long long total = std::stoll(m[1]);
    ASSERT_GT(total, 100'000);
    std::ptrdiff_t listed = 0;
    for (auto at = run.out.find("  missing " + folder.str() + "/20/"); at != std::string::npos;
         at = run.out.find("  missing ", at + 1))
        ++listed;
    EXPECT_EQ(listed, 10);
    EXPECT_NE(run.out.find("  ... and " + std::to_string(total - 10) + " more missing\n"), std::string::npos);
    EXPECT_NE(run.out.find(folder.str() + ": incomplete\n"), std::string::npos);
}

TEST(BakeCheckTool, AFolderThatIsNotThereOrIsAFileIsAnError) {
    const TempFolder folder;
    TempFolder::writeText(folder / "file", "");
    struct Row {
        std::string path;
        const char* says;
    };
    // A file is read as MBTiles: an empty one is an SQLite database without the format's tables.
    for (const Row& row : {Row{folder / "absent", ": no such folder"},
                           Row{folder / "file", ": not an MBTiles file: no table \"tiles\""}}) {
        SCOPED_TRACE(row.path);
        const ProgramRun run = runProgram(VQMAP_BAKE_EXE, {"--check", row.path, "--levels", "14"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");  // no level reports of "every tile missing"
        EXPECT_EQ(run.err, "vqmap-bake-tiles: " + row.path + row.says + "\n");
    }
}

}  // namespace
}  // namespace vqmap::test

/*
 * Runs the viewer, the projection tool, the baker and the app with one table of argument lists and
 * checks how each run ends. Help must exit with 0 and begin standard output with the usage line. A
 * refusal must exit with 2, name the problem on standard error and show the usage there too. The
 * rows share one empty temporary folder, which stands for a path that exists, while names below it
 * that are not created stand for missing ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// Every program answers --help and refuses bad arguments before it needs a display: these runs
// have none (no DISPLAY, no QT_QPA_PLATFORM), where creating the Qt application would abort.
TEST(CommandLines, HelpAndBadArgumentsNeedNoDisplay) {
    // Has to live until the loop is done: the rows hold only its path as text, and several expect
    // the folder itself to exist.
    const TempFolder tiles;
    struct Row {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        int status;
        // An empty text here checks nothing, since every output starts with it.
        std::string out;  // expected at the start of standard output
        // Likewise an empty text is found in any output, so the help rows make no claim about
        // standard error.
        std::string err;  // expected somewhere in standard error
    };
    const std::string dir = tiles.str();
    // The row for the unknown code passes a real escape byte and expects the four characters \x1B
    // in the message, so a code typed by the user cannot steer the terminal. Values come both as a
    // separate argument and joined with an equals sign, as in --level=-1.
    const Row rows[] = {
        {"viewer help", VQMAP_VIEW_EXE, {"--help"}, 0, "usage: vqmap-view ", ""},
        {"viewer unknown option", VQMAP_VIEW_EXE, {"--tiles", dir, "--zoom", "3"}, 2, "", "unknown option \"--zoom\""},
        {"viewer without a folder", VQMAP_VIEW_EXE, {}, 2, "", "--tiles DIR|FILE.mbtiles is required"},
        {"viewer missing value", VQMAP_VIEW_EXE, {"--tiles"}, 2, "", "--tiles needs a value DIR"},
        {"viewer folder not there",
         VQMAP_VIEW_EXE,
         {"--tiles", dir + "/absent"},
         2,
         "",
         "no tile folder or MBTiles file at"},
        // Values the map would clamp or truncate are refused, not changed behind the user's back.
        {"viewer level too deep",
         VQMAP_VIEW_EXE,
         {"--tiles", dir, "--level", "100"},
         2,
         "",
         "--level wants a number from 0 to 19, not \"100\""},
        {"viewer level below 0", VQMAP_VIEW_EXE, {"--tiles", dir, "--level=-1"}, 2, "", "--level wants"},
        {"viewer fractional size",
         VQMAP_VIEW_EXE,
         {"--tiles", dir, "--size", "1.5x2.5"},
         2,
         "",
         "--size wants WxH in whole pixels, 1 to 8192 each, not \"1.5x2.5\""},
        {"viewer centre off the square", VQMAP_VIEW_EXE, {"--tiles", dir, "--center", "0,89"}, 2, "", "--center wants"},
        {"viewer ratio 0", VQMAP_VIEW_EXE, {"--tiles", dir, "--dpr", "0"}, 2, "", "--dpr wants a number above 0"},
        {"viewer ratio too dense", VQMAP_VIEW_EXE, {"--tiles", dir, "--dpr", "9"}, 2, "", "up to 8, not \"9\""},
        {"viewer ratio in words", VQMAP_VIEW_EXE, {"--tiles", dir, "--dpr", "two"}, 2, "", "--dpr wants"},
        {"proj help", VQMAP_PROJ_EXE, {"-h"}, 0, "usage: vqmap-proj FROM TO", ""},
        {"proj one code", VQMAP_PROJ_EXE, {"EPSG:4326"}, 2, "", "TO is missing"},
        {"proj unknown code",
         VQMAP_PROJ_EXE,
         {"EPSG:4326", "EPSG:\x1b[2J"},
         2,
         "",
         "unknown reference system \"EPSG:\\x1B[2J\""},
        {"baker help", VQMAP_BAKE_EXE, {"--help"}, 0, "usage: vqmap-bake-tiles ", ""},
        {"baker bad levels", VQMAP_BAKE_EXE, {"d", "o", "--levels", "9-1"}, 2, "", "bad --levels value \"9-1\""},
        {"app help", LORVANE_EXE, {"--help"}, 0, "usage: lorvane ", ""},
        {"app unknown option", LORVANE_EXE, {"--fullscreen"}, 2, "", "unknown option \"--fullscreen\""},
        {"app folder not there",
         LORVANE_EXE,
         {"--tiles", dir + "/absent"},
         2,
         "",
         "no tile folder or .mbtiles file at"},
        {"app log not there", LORVANE_EXE, {"--nmea", dir + "/absent.nmea"}, 2, "", "no NMEA log file at"},
        {"app log a folder", LORVANE_EXE, {"--nmea", dir}, 2, "", "no NMEA log file at"},
        {"app documents not there", LORVANE_EXE, {"--documents", dir + "/absent"}, 2, "", "no documents folder at"},
        {"app search without text", LORVANE_EXE, {"--search"}, 2, "", "--search needs a value TEXT"},
        {"app style without a pack", LORVANE_EXE, {"--style", dir}, 2, "", "--style goes with --vector-tiles"},
        {"app both bases", LORVANE_EXE, {"--tiles", dir, "--vector-tiles", dir}, 2, "", "exclude each other"},
        {"app pack not there", LORVANE_EXE, {"--vector-tiles", dir + "/absent.mbtiles"}, 2, "", "no vector pack at"},
        {"app style a folder", LORVANE_EXE, {"--vector-tiles", dir, "--style", dir}, 2, "", "no style file at"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runProgram(row.program, row.args);
        // The checks do not stop the loop, so one run reports all rows that differ.
        EXPECT_EQ(run.status, row.status) << run.err;
        // A search from the back limited to position 0 can only match at the start, which makes
        // this a prefix test: "usage: vqmap-proj FROM TO" further down would not count.
        EXPECT_EQ(run.out.rfind(row.out, 0), 0u) << run.out;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
        // A refusal shows how to call the program.
        if (row.status == 2) {
            // Help rows are left out because their usage text goes to standard output.
            EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
        }
    }
}

}  // namespace
}  // namespace vqmap::test

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.hpp"

namespace vqmap::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Line N of the output answers line N of the input, as with cs2cs: a point converted (its height
// and any '#' text after it unchanged), a comment line as it is, "* *" for a blank line or a line
// that is not a point. Expected easting and northing from PROJ 9, within 1 mm:
//   echo "LAT LON Z" | cs2cs -f %.4f EPSG:4326 EPSG:3826
TEST(ProjTool, EveryInputLineGetsItsOutputLine) {
    struct Row {
        std::string input;
        bool point;
        double x, y;          // when point
        std::string rest;     // the text after x and y; the whole line when not a point
        std::string problem;  // expected in the stderr line of this line, empty for none
    };
    const std::string huge(10'000'000, '7');
    const Row rows[] = {
        {"121 25", true, 250000.0000, 2765777.5636, "", ""},
        {"", false, 0, 0, "* *", ""},
        {"# TWD97 / TM2 zone 121", false, 0, 0, "# TWD97 / TM2 zone 121", ""},
        {"  121.5654\t25.0330  12.5", true, 307056.8190, 2769551.8369, " 12.5", ""},
        {"foo bar", false, 0, 0, "* *", "not a finite number: \"foo\""},
        {"120 23.5 # near Yushan", true, 147865.6180, 2600006.7746, " # near Yushan", ""},
        {"121", false, 0, 0, "* *", "expected \"x y\" or \"x y z\", found 1 field"},
        {"121 25 100 extra", false, 0, 0, "* *", "found 4 fields"},
        {"+121 +25\r", true, 250000.0000, 2765777.5636, "", ""},
        {"121 25 1e999", false, 0, 0, "* *", "not a finite number: \"1e999\""},
        {huge + "x 25", false, 0, 0, "* *", "not a finite number: \"" + std::string(40, '7') + "\xE2\x80\xA6\""},
        {"\x1b[31mred 25", false, 0, 0, "* *", "not a finite number: \"\\x1B[31mred\""},
    };
    std::string input;
    for (const Row& row : rows) input += row.input + "\n";
    const ProgramRun run = runProgram(VQMAP_PROJ_EXE, {"EPSG:4326", "EPSG:3826"}, input);
    EXPECT_EQ(run.status, 1);  // some lines were not points
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), std::size(rows));
    const std::vector<std::string> err = lines(run.err);
    std::size_t problems = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        if (row.point) {
            char* end = nullptr;
            EXPECT_NEAR(std::strtod(out[i].c_str(), &end), row.x, 1e-3);
            EXPECT_NEAR(std::strtod(end, &end), row.y, 1e-3);
            EXPECT_EQ(std::string(end), row.rest);
        } else {
            EXPECT_EQ(out[i], row.rest);
        }
        if (row.problem.empty()) continue;
        ASSERT_LT(problems, err.size());
        const std::string& message = err[problems++];
        EXPECT_EQ(message.rfind("vqmap-proj: line " + std::to_string(i + 1) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(row.problem), std::string::npos) << message;
    }
    EXPECT_EQ(problems, err.size()) << run.err;
    EXPECT_LT(run.err.size(), 1000u);                    // the 10 MB field is cut
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);  // no control byte reaches the terminal
}

TEST(ProjTool, PointsAndCommentsOnlyExitWithZero) {
    const ProgramRun run = runProgram(VQMAP_PROJ_EXE, {"EPSG:3826", "EPSG:3826"}, "#x y\n250000 2765777\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "#x y\n250000 2765777\n");
    EXPECT_EQ(run.err, "");
}

// The pole has no Mercator y: stars, not "Infinity", and a message.
TEST(ProjTool, APointWithoutAPlaceInTheTargetGivesStars) {
    const ProgramRun run = runProgram(VQMAP_PROJ_EXE, {"EPSG:4326", "EPSG:900913"}, "0 90\n0 0 5\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "* *");
    EXPECT_EQ(run.out.substr(run.out.size() - 3), " 5\n");
    EXPECT_EQ(run.err, "vqmap-proj: line 1: the point has no place in EPSG:900913\n");
}

// Points outside the source system's domain are refused as any bad line, not converted into
// numbers: a TM inverse of 1e10 m saturates at the pole (121 90 before), and a latitude of 95°
// projects to a number. Each line's problem names the line; the good line in between converts.
TEST(ProjTool, PointsOutsideTheSourceDomainGiveStars) {
    struct Row {
        const char* from;
        const char* to;
        const char* point;
        const char* problem;
        const char* good;  // a point of the same system, converted
    } rows[] = {
        {"EPSG:4326", "EPSG:3826", "121 95", "latitude 95 is beyond ±90°", "121 25"},
        {"EPSG:4326", "EPSG:3826", "400 25", "longitude 400 is beyond ±360°", "121 25"},
        {"EPSG:3826", "EPSG:4326", "1e10 1e10", "outside what EPSG:3826 can reach", "250000 2765777"},
        {"EPSG:900913", "EPSG:4326", "0 1e10", "outside what EPSG:900913 can reach", "13500000 2880000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " " + row.point);
        const ProgramRun run =
            runProgram(VQMAP_PROJ_EXE, {row.from, row.to}, std::string(row.point) + "\n" + row.good + "\n");
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> out = lines(run.out);
        ASSERT_EQ(out.size(), 2u) << run.out;
        EXPECT_EQ(out[0], "* *");
        EXPECT_NE(out[1], "* *");
        EXPECT_EQ(run.err.rfind("vqmap-proj: line 1: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.problem), std::string::npos) << run.err;
    }
}

TEST(ProjTool, OutputThatCannotBeWrittenIsAFailure) {
    for (const StdoutTo to : {StdoutTo::FullDevice, StdoutTo::Closed}) {
        SCOPED_TRACE(to == StdoutTo::FullDevice ? "full device" : "closed");
        const ProgramRun run = runProgram(VQMAP_PROJ_EXE, {"EPSG:3826", "EPSG:3826"}, "250000 2765777\n", {}, to);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("vqmap-proj: cannot write the output"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace vqmap::test

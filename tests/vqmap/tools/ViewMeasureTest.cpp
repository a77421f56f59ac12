// vqmap-view --measure-line / --measure-area: the measuring command run headless over WGS 84
// points, the number alone on standard output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RunProgram.hpp"

namespace vqmap {
namespace {

using test::runProgram;

struct MeasureRow {
    const char* name;
    std::vector<std::string> args;
    double expected;
    double tolerance;
};

TEST(ViewMeasure, PrintsTheMeasuredNumberAlone) {
    const MeasureRow rows[] = {
        // echo "25.0 121.5 25.1 121.6" | GeodSolve -i -p 4  →  14984.4783
        {"one leg", {"--measure-line", "121.5 25.0, 121.6 25.1"}, 14984.4783, 1e-3},
        // the same leg there and back along the other diagonal: 2 × 14984.4783
        {"two legs", {"--measure-line", "121.5 25.0,121.6 25.1 , 121.7\t25.0"}, 29968.9566, 1e-3},
        // the spherical box area R² Δλ (sin φ2 − sin φ1) with R = 6378137 m
        {"box", {"--measure-area", "121.5 25.0, 121.6 25.0, 121.6 25.1, 121.5 25.1"}, 112264164.7677, 1e-2},
        {"one point", {"--measure-line", "121.5 25.0"}, 0, 0},
        // printf "25 121.5\n25 121.6\n25.1 121.6\n25.1 121.5\n" | Planimeter -p 12
        {"box, exact",
         {"--measure-area", "121.5 25.0, 121.6 25.0, 121.6 25.1, 121.5 25.1", "--exact"},
         111780782.43785,
         1e-2},
        // printf "25 121.5\n25 121.6\n25.1 121.6\n" | Planimeter -p 12 (the README's triangle)
        {"triangle, exact", {"--measure-area", "121.5 25, 121.6 25, 121.6 25.1", "--exact"}, 55913061.17259, 1e-2},
    };
    for (const MeasureRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto run = runProgram(VQMAP_VIEW_EXE, row.args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        EXPECT_NEAR(std::stod(run.out), row.expected, row.tolerance);
    }
}

TEST(ViewMeasure, RefusesPointsItCannotRead) {
    for (const char* points : {"", "121.5", "121.5 25.0,", "abc def", "121.5 91", "121.5 25.0 3"}) {
        SCOPED_TRACE(points);
        const auto run = runProgram(VQMAP_VIEW_EXE, {"--measure-line", points});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--measure-line wants"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(ViewMeasure, ExactGoesWithAnArea) {
    const auto run = runProgram(VQMAP_VIEW_EXE, {"--measure-line", "121.5 25.0, 121.6 25.1", "--exact"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--exact goes with --measure-area"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vqmap

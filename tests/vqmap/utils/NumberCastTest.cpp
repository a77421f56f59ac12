/*
 * Checks toInt32 and roundHalfUp with tables that gather at the edges: the ends of the 32-bit
 * range, values that are not finite, and exact halves.
 */
#include <gtest/gtest.h>

#include <limits>

#include "vqmap/utils/NumberCast.hpp"

namespace vqmap {
namespace {

TEST(NumberCastTest, ToInt32TruncatesAndWrapsLikeToInt32) {
    struct Row {
        const char* name;
        double value;
        std::int32_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is dropped, then the value is taken modulo 2^32: 4294967301 leaves 5. The
    // smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an int.
    const Row rows[] = {
        {"positive fraction", 2.9, 2},
        {"negative fraction", -2.9, -2},
        {"largest", 2147483647.0, 2147483647},
        {"one past largest wraps", 2147483648.0, -2147483647 - 1},
        {"2^32 + 5 wraps", 4294967301.0, 5},
        {"-2^31 - 1 wraps", -2147483649.0, 2147483647},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", inf, 0},
        {"minus infinity", -inf, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(toInt32(row.value), row.expected) << row.name;
}

TEST(NumberCastTest, RoundHalfUpRoundsHalvesTowardPositiveInfinity) {
    struct Row {
        double value;
        double expected;
    };
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds up to 1, so a
    // plain floor(x + 0.5) would fail this row.
    const Row rows[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {0.49999999999999994, 0}, {15.5, 16}, {-0.5, 0}};
    for (const Row& row : rows) EXPECT_EQ(roundHalfUp(row.value), row.expected) << row.value;
}

}  // namespace
}  // namespace vqmap

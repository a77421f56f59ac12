/*
 * Tables of texts and the numbers ValueText must read from them. The unsigned reader rejects a
 * text with anything left over, while the integer and real readers stop at the first character
 * that does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "lorvane/utils/ValueText.hpp"

namespace lorvane::test {
namespace {

TEST(ValueText, UnsignedReadsTheWholeTextOrGivesZero) {
    struct Row {
        const char* text;
        std::uint32_t value;
    };
    // Values wrap modulo 2^32: 4294967297 gives 1 and -1 gives 4294967295. "12px" gives 0, not 12.
    const Row rows[] = {
        {"0xFFFFFF", 16777215},
        {"0x6a94d4", 0x6A94D4},
        {"  255  ", 255},
        {"12.9", 12},
        {"1e3", 1000},
        {"-1", 4294967295u},
        {"4294967296", 0},
        {"4294967297", 1},
        {"white", 0},
        {"12px", 0},
        {"0x", 0},
        {"0xG1", 0},
        {"", 0},
        {"Infinity", 0},
        {"0x1FFFFFFFF", 0xFFFFFFFFu},
    };
    for (const Row& row : rows) EXPECT_EQ(ValueText::readUnsigned(row.text), row.value) << '"' << row.text << '"';
}

TEST(ValueText, IntegerReadsTheLeadingIntegerOnly) {
    struct Row {
        const char* text;
        std::int32_t value;
    };
    // "1e3" stops at the e and gives 1. 2147483648 wraps to the lowest int32, written as a
    // subtraction because its positive literal does not fit an int.
    const Row rows[] = {
        {"12.7", 12},      {"256", 256}, {"  -3 levels", -3}, {"+7", 7}, {"0x10", 16}, {"0x1F.5", 31},
        {"abc", 0},        {"", 0},      {".5", 0},           {"-", 0},  {"1e3", 1},   {"2147483648", -2147483647 - 1},
        {"4294967296", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(ValueText::readInteger(row.text), row.value) << '"' << row.text << '"';
}

TEST(ValueText, RealReadsTheLeadingNumberOrGivesNaN) {
    EXPECT_EQ(ValueText::readReal("156543.0339"), 156543.0339);
    EXPECT_EQ(ValueText::readReal(" 0.6 "), 0.6);
    // The exponent belongs to the number; reading stops at "px".
    EXPECT_EQ(ValueText::readReal("1.5e3px"), 1500);
    EXPECT_EQ(ValueText::readReal("0x10"), 0);  // decimal only
    EXPECT_EQ(ValueText::readReal("-Infinity"), -INFINITY);
    // Only the spelling "Infinity" is accepted, so "inf" gives NaN.
    for (const char* text : {"", "abc", "nan", "inf", "."}) EXPECT_TRUE(std::isnan(ValueText::readReal(text))) << text;
}

}  // namespace
}  // namespace lorvane::test

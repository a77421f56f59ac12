/*
 * Checks number formatting, lenient number parsing and URI escaping against fixed text. Formatting
 * and escaping run through tables of input and expected output, with the expected text or the
 * input printed on a failure. Formatted finite numbers are also parsed back, which ties the short
 * form to the exact double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/UriEncoding.hpp"

namespace vqmap {
namespace {

TEST(NumberTextTest, ShortestRoundTripForms) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {1200, "1200"},
        {0.1, "0.1"},
        {3.5, "3.5"},
        {-3.5, "-3.5"},
        {0, "0"},
        {-0.0, "0"},
        {20037508.3392, "20037508.3392"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-300, "-2.5e-300"},
        {1.5e-10, "1.5e-10"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        // Whole numbers past 2^53: shortest digits, then zeros up to the point (not exact digits).
        {0x1p53 - 1, "9007199254740991"},
        {0x1p53, "9007199254740992"},
        {0x1p53 + 2, "9007199254740994"},
        {4.35e17, "435000000000000000"},
        {0x1p60, "1152921504606847000"},
        {-0x1p60, "-1152921504606847000"},
        {0x1p63, "9223372036854776000"},
        {0x1p64, "18446744073709552000"},
        {123456789012345678901.0, "123456789012345680000"},
        {std::nextafter(1e21, 0), "999999999999999900000"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatNumber(row.value), row.text) << row.text;
        // NaN is left out because it compares unequal even to itself, and infinity goes with it.
        // The -0.0 row passes although its text is "0", since 0 == -0.0.
        if (std::isfinite(row.value)) {
            EXPECT_EQ(std::stod(formatNumber(row.value)), row.value) << row.text;
        }
    }
}

// The longest numeric prefix counts, after leading blanks and one optional sign: "1e3x" gives 1000
// and " 12.5km" gives 12.5. Text without such a prefix gives a result that tests false.
TEST(NumberTextTest, LeadingNumberIgnoresTheRest) {
    EXPECT_EQ(parseLeadingNumber(" 12.5km"), 12.5);
    EXPECT_EQ(parseLeadingNumber("-20037508.3392"), -20037508.3392);
    EXPECT_EQ(parseLeadingNumber("+4"), 4);
    EXPECT_EQ(parseLeadingNumber("1e3x"), 1000);
    EXPECT_EQ(parseLeadingNumber("-Infinity"), -std::numeric_limits<double>::infinity());
    // Beyond the range of a double: overflow keeps its sign, underflow reads as zero.
    EXPECT_EQ(parseLeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    // The value is 1e-405, far below the smallest double of about 4.9e-324, so it reads as zero
    // and the trailing "m" is still ignored.
    EXPECT_EQ(parseLeadingNumber("0.00001e-400m"), 0);
    EXPECT_EQ(parseLeadingNumber("1e-400"), 0);
    EXPECT_FALSE(parseLeadingNumber("km"));
    // Words the standard parser would take as numbers are not numbers here.
    EXPECT_FALSE(parseLeadingNumber("information"));
    EXPECT_FALSE(parseLeadingNumber("nan"));
    EXPECT_FALSE(parseLeadingNumber("+-4"));
    EXPECT_FALSE(parseLeadingNumber(""));
    EXPECT_FALSE(parseLeadingNumber("   "));
}

TEST(UriEncodingTest, EscapesAllButTheUnreservedSet) {
    struct Row {
        const char* text;
        const char* encoded;
    };
    const Row rows[] = {
        {"EPSG:4326", "EPSG%3A4326"},
        {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        {"a b&c=d/e?f#", "a%20b%26c%3Dd%2Fe%3Ff%23"},
        {"100%", "100%25"},
        {"台北", "%E5%8F%B0%E5%8C%97"},
        {"", ""},
    };
    // Escaping works on UTF-8 bytes with upper-case hex digits: the two characters of "台北" take
    // three bytes each and become six escapes. A "%" in the input is escaped too, so "100%" gives
    // "100%25".
    for (const Row& row : rows) EXPECT_EQ(encodeUriComponent(row.text), row.encoded) << row.text;
}

}  // namespace
}  // namespace vqmap

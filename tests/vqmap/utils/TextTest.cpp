#include <gtest/gtest.h>

#include <string>

#include "vqmap/utils/Text.hpp"

namespace vqmap {
namespace {

TEST(Text, TrimBlanksCutsEveryAsciiBlankAtBothEndsOnly) {
    struct Row {
        std::string text;
        std::string expected;
    } rows[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {" a b ", "a b"},
        {"\ta\r\n", "a"},
        {std::string("\0a", 2), std::string("\0a", 2)},
    };
    for (const Row& row : rows) EXPECT_EQ(trimBlanks(row.text), row.expected) << '"' << row.text << '"';
}

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
    EXPECT_EQ(toUpperAscii("epsg:3826 +Ellps=GRS80"), "EPSG:3826 +ELLPS=GRS80");
    EXPECT_EQ(toLowerAscii("Align=CENTER"), "align=center");
    // Bytes of UTF-8 text (here "É") stay as they are.
    EXPECT_EQ(toLowerAscii("\xC3\x89"), "\xC3\x89");
}

TEST(Text, EqualsIgnoringCaseNeedsTheSameLength) {
    EXPECT_TRUE(equalsIgnoringCase("EPSG:4326", "epsg:4326"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("EPSG:432", "epsg:4326"));
    EXPECT_FALSE(equalsIgnoringCase("EPSG:4326", "EPSG:4327"));
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <string>

#include "vqmap/utils/Text.hpp"

namespace vqmap {
namespace {

TEST(Text, TrimBlanksCutsEveryAsciiBlankAtBothEndsOnly) {
    // The NUL row passes its length of 2, because a string built from the bare literal would end
    // at the first byte. NUL is not a blank and stays.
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

TEST(Text, StartsWithIgnoringCaseNeedsTheWholePrefix) {
    EXPECT_TRUE(startsWithIgnoringCase("MBTiles:///a.mbtiles", "mbtiles:"));
    EXPECT_TRUE(startsWithIgnoringCase("abc", ""));
    EXPECT_FALSE(startsWithIgnoringCase("mbtile", "mbtiles:"));
    EXPECT_FALSE(startsWithIgnoringCase("\xC3\x89", "\xC3\xA9")) << "only ASCII letters fold";
}

TEST(Text, HexDigitReadsBothCasesAndRefusesTheRest) {
    struct Row {
        char c;
        int value;
    } rows[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'f', 15},  {'g', -1},   {'G', -1},
                {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\0', -1}, {'\xB0', -1}};
    for (const Row& row : rows) EXPECT_EQ(hexDigit(row.c), row.value) << "byte " << static_cast<int>(row.c);
}

TEST(Text, QuoteForMessageCutsAndEscapesOutsideText) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t max;
        std::string quoted;
    };
    // The limit counts bytes of input, not of output: "a" plus a three-byte character is 4 bytes,
    // so a limit of 3 drops that character whole and adds the ellipsis. The C1 literal is split in
    // two because "\x9B1" would be read as one longer hex escape.
    const Row rows[] = {
        {"plain", "abc", 40, "\"abc\""},
        {"empty", "", 40, "\"\""},
        {"exactly the limit", "abcd", 4, "\"abcd\""},
        {"cut", "abcdef", 4, "\"abcd\xE2\x80\xA6\""},
        {"controls", std::string("a\n\t\r\x1B[2J\x7F\0b", 11), 40, "\"a\\n\\t\\r\\x1B[2J\\x7F\\x00b\""},
        {"quote and backslash", "say \"\\\"", 40, "\"say \\\"\\\\\\\"\""},
        {"UTF-8 kept whole", "\xE8\x87\xBA\xE5\x8C\x97", 40, "\"\xE8\x87\xBA\xE5\x8C\x97\""},
        {"cut before a split character", "a\xE8\x87\xBA", 3, "\"a\xE2\x80\xA6\""},
        {"invalid UTF-8", "\xFF\xC0\x80\xE8\x87", 40, "\"\\xFF\\xC0\\x80\\xE8\\x87\""},
        {"surrogate", "\xED\xA0\x80", 40, "\"\\xED\\xA0\\x80\""},
        {"C1 control",
         "\xC2\x9B"
         "1m",
         40, "\"\\xC2\\x9B1m\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(quoteForMessage(row.text, row.max), row.quoted);
    }
    // A 10 MB argument gives a short message.
    EXPECT_LE(quoteForMessage(std::string(10'000'000, '\x01')).size(), 40u * 4 + 8);
}

}  // namespace
}  // namespace vqmap

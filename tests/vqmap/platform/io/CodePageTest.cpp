#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vqmap/platform/io/CodePage.hpp"

namespace vqmap {
namespace {

// Code page names as .cpg files write them (ESRI's own numbers, Windows and DOS numbers, the
// names GDAL writes), each with the converter it must end up at.
TEST(CodePage, NamesOfCpgFiles) {
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"UTF-8", "UTF-8"},
        {"utf8", "UTF-8"},
        {" 65001\r\n", "UTF-8"},
        {"950", "Big5"},
        {"CP950", "Big5"},
        {"ANSI 950", "Big5"},
        {"Big5", "Big5"},
        {"1252", "windows-1252"},
        {"ANSI 1252", "windows-1252"},
        {"cp1250", "windows-1250"},
        {"windows-1251", "windows-1251"},
        {"88591", "ISO-8859-1"},
        {"885915", "ISO-8859-15"},
        {"28591", "ISO-8859-1"},
        {"936", "GBK"},
        {"932", "Shift_JIS"},
        {"OEM 437", "IBM437"},
        {"866", "IBM866"},
        {"KLINGON", std::nullopt},
        {"", std::nullopt},
        {"99999", std::nullopt},
    };
    for (const auto& [name, expected] : rows) EXPECT_EQ(CodePage::canonicalName(name), expected) << name;
}

TEST(CodePage, DecodesToUtf8) {
    const struct {
        const char* codePage;
        std::string bytes;
        std::string text;
    } rows[] = {
        {"Big5", "\xA5\x78\xA5\x5F\xA5\xAB", "台北市"},
        {"GBK", "\xCC\xA8\xB1\xB1", "台北"},
        {"Shift_JIS", "\x93\x8C\x8B\x9E", "東京"},
        {"windows-1252", "caf\xE9 \x80", "café €"},
        {"ISO-8859-1", "\xE9", "é"},
        {"UTF-8", "\xE5\x8F\xB0", "台"},
        {"Big5", "", ""},
        {"Big5", "   ", "   "},  // blanks at the end are kept
    };
    for (const auto& row : rows) {
        const auto codePage = CodePage::forName(row.codePage);
        ASSERT_TRUE(codePage) << row.codePage;
        EXPECT_EQ(codePage->toUtf8(row.bytes), row.text) << row.codePage;
    }
    EXPECT_EQ(CodePage::forName("nonsense"), nullptr);
}

// Each call stands alone: a lead byte at the end of one value neither vanishes nor swallows the
// first byte of the next.
TEST(CodePage, CutSequencesBecomeReplacementCharacters) {
    const auto big5 = CodePage::forName("Big5");
    ASSERT_TRUE(big5);
    EXPECT_EQ(big5->toUtf8("\xA5\x78\xA5"), "台\xEF\xBF\xBD");
    EXPECT_EQ(big5->toUtf8("\x5F"), "_");
}

}  // namespace
}  // namespace vqmap

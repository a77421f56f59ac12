/*
 * Checks that XmlDocument keeps names and text as the file has them and that its errors point to
 * the right place. Documents come from a string through parse or from a file through load, and
 * both report failure with an XmlParseError. Offsets count bytes from 0, while lines and columns
 * count from 1. For files in other encodings the positions must refer to the bytes on disk, not to
 * a converted copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/TempFolder.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace vqmap {
namespace {

TEST(XmlDocument, KeepsNamesAsWrittenWithTheirPrefixes) {
    const XmlDocument doc = XmlDocument::parse(
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' xmlns:gml='http://www.opengis.net/gml'>\n"
        "  <gml:featureMember><velqo:content fid='a&amp;b'><NAME>台北 "
        "&lt;1&gt;</NAME></velqo:content></gml:featureMember>\n"
        "</wfs:FeatureCollection>");
    // pugixml nodes are light handles into the document's tree, so doc must outlive root and
    // content.
    const pugi::xml_node root = doc.root();
    EXPECT_STREQ(root.name(), "wfs:FeatureCollection");
    // In pugixml child on an empty node gives another empty node, so the chain may miss at either
    // step and the check below still catches it.
    const pugi::xml_node content = root.child("gml:featureMember").child("velqo:content");
    ASSERT_TRUE(content) << "an undeclared prefix is kept as part of the name";
    EXPECT_STREQ(content.attribute("fid").value(), "a&b");
    EXPECT_STREQ(content.child("NAME").text().get(), "台北 <1>");
    EXPECT_FALSE(root.child("featureMember")) << "no namespace processing";
}

TEST(XmlDocument, ParseErrorsCarryTheParserMessageAndOffset) {
    struct Row {
        const char* name;
        std::string text;
        std::string message;
        std::ptrdiff_t offset;
        std::size_t line, column;
    };
    const Row rows[] = {
        {"empty", "", "No document element found", 0, 1, 1},
        {"only a declaration", "<?xml version='1.0'?>\n", "No document element found", 22, 2, 1},
        {"mismatched end tag", "<a>\n  <b></a>", "Start-end tags mismatch", 11, 2, 8},
        {"unclosed", "<a><b/>", "Start-end tags mismatch", 6, 1, 7},
        {"bad attribute", "<a x=1/>", "Error parsing element attribute", 5, 1, 6},
        {"attribute cut short at the end", "<a b", "Error parsing element attribute", 4, 1, 5},
        {"plain-text reply", "Service unavailable", "No document element found", 19, 1, 20},
        {"text before the top element", "error: <a/>", "Text outside the document element", 0, 1, 1},
        {"second top element", "<a/>\n<b/>", "Multiple document elements", 5, 2, 1},
    };
    for (const Row& row : rows) {
        try {
            XmlDocument::parse(row.text);
            ADD_FAILURE() << row.name << " parsed";
        } catch (const XmlParseError& e) {
            EXPECT_EQ(e.getMessage(), row.message) << row.name;
            EXPECT_EQ(e.getOffset(), row.offset) << row.name;
            EXPECT_EQ(e.getLine(), row.line) << row.name;
            EXPECT_EQ(e.getColumn(), row.column) << row.name;
        }
    }
}

// UTF-16 code units of `text` as bytes, little- or big-endian.
std::string utf16(std::u16string_view text, bool little) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // The unit 0x003C becomes 3C 00 in little-endian and 00 3C in big-endian. A surrogate pair
        // is two units, each ordered on its own.
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// pugixml parses such files from a UTF-8 copy; the positions must still be the file's own.
// Expected values counted by hand on the bytes written: UTF-16 takes two bytes a character (four
// for U+1F600), Latin-1 one.
TEST(XmlDocument, ErrorPositionsInFilesOfOtherEncodingsAreTheFilesOwnBytes) {
    const test::TempFolder temp;
    const std::string latin1Declaration = "<?xml version='1.0' encoding='ISO-8859-1'?>\n";  // 44 bytes
    struct Row {
        const char* name;
        std::string bytes;
        std::string message;
        std::ptrdiff_t offset;
        std::size_t line, column;
    };
    const Row rows[] = {
        // The 'a' of "</a>" is character 12 after the mark; line 2 starts at character 5.
        {"UTF-16LE with a byte-order mark", utf16(u"\uFEFF<a>\n  <b></a>", true), "Start-end tags mismatch", 24, 2, 15},
        {"UTF-16BE with a byte-order mark", utf16(u"\uFEFF<a>\n  <b></a>", false), "Start-end tags mismatch", 24, 2,
         15},
        {"UTF-16LE without a mark", utf16(u"<a><b></a>", true), "Start-end tags mismatch", 16, 1, 17},
        // Three characters, one surrogate pair (4 bytes, 4 in UTF-8 too), then "</": 'b' at 14.
        {"UTF-16LE past a character outside the BMP", utf16(u"<a>\U0001F600</b>", true), "Start-end tags mismatch", 14,
         1, 15},
        {"second top element in UTF-16LE", utf16(u"\uFEFF<a/>\n<b/>", true), "Multiple document elements", 12, 2, 1},
        // Two bytes of 0xE9 (two bytes each in UTF-8) before "</b>": its 'b' is byte 54.
        {"Latin-1", latin1Declaration + "<a>caf\xE9\xE9</b>", "Start-end tags mismatch", 54, 2, 11},
    };
    for (const Row& row : rows) {
        // The rows share one path, so each must be written and loaded before the next replaces it.
        const std::string path = temp / "doc.xml";
        test::TempFolder::writeText(path, row.bytes);
        try {
            XmlDocument::load(path);
            ADD_FAILURE() << row.name << " parsed";
        } catch (const XmlParseError& e) {
            EXPECT_EQ(e.getMessage(), row.message) << row.name;
            EXPECT_EQ(e.getOffset(), row.offset) << row.name;
            EXPECT_EQ(e.getLine(), row.line) << row.name;
            EXPECT_EQ(e.getColumn(), row.column) << row.name;
        }
    }
}

TEST(XmlDocument, LoadsFilesAndReportsMissingOnes) {
    const test::TempFolder temp;
    const std::filesystem::path& dir = temp.path();
    const std::filesystem::path file = dir / "cartix.xml";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before load opens it. The leading EF BB BF is a UTF-8 byte-order mark, which must not count
    // as text before the top element.
    std::ofstream(file, std::ios::binary)
        << "\xEF\xBB\xBF<cartix><settings><tileSize>256</tileSize></settings></cartix>";
    const XmlDocument doc = XmlDocument::load(file);
    EXPECT_STREQ(doc.root().child("settings").child_value("tileSize"), "256");

    // A file that cannot be found is reported with the same exception type as bad markup, so
    // callers need one handler; the message has to name the file.
    try {
        XmlDocument::load(dir / "absent.xml");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const XmlParseError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.xml"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vqmap

/*
 * Parses XML from strings and from a file, then checks either the node tree reached through root()
 * or the XmlParseError thrown instead. The failing texts sit in one table, each with the message,
 * zero-based offset and one-based line and column it must give. The tree is read through pugixml
 * nodes, which test as false when a child is absent.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include "vqmap/platform/XmlDocument.hpp"

namespace vqmap {
namespace {

TEST(XmlDocument, KeepsNamesAsWrittenWithTheirPrefixes) {
    const XmlDocument doc = XmlDocument::parse(
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' xmlns:gml='http://www.opengis.net/gml'>\n"
        "  <gml:featureMember><velqo:content fid='a&amp;b'><NAME>台北 "
        "&lt;1&gt;</NAME></velqo:content></gml:featureMember>\n"
        "</wfs:FeatureCollection>");
    // A pugixml node is a handle into its document, so doc has to outlive root and content.
    const pugi::xml_node root = doc.root();
    EXPECT_STREQ(root.name(), "wfs:FeatureCollection");
    // child() on a null node gives another null node, so a missing first step ends at the ASSERT
    // below and not in a crash.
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

TEST(XmlDocument, LoadsFilesAndReportsMissingOnes) {
    const test::TempFolder temp;
    const std::filesystem::path& dir = temp.path();
    const std::filesystem::path file = dir / "cartix.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it. The text starts with a UTF-8 byte order mark, which must not
    // count as text before the top element.
    std::ofstream(file, std::ios::binary)
        << "\xEF\xBB\xBF<cartix><settings><tileSize>256</tileSize></settings></cartix>";
    const XmlDocument doc = XmlDocument::load(file);
    EXPECT_STREQ(doc.root().child("settings").child_value("tileSize"), "256");

    try {
        XmlDocument::load(dir / "absent.xml");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const XmlParseError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.xml"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vqmap

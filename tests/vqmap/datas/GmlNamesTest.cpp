/*
 * Checks that arbitrary byte strings can serve as attribute keys in XML. GmlNames::toXmlName
 * escapes what an element name cannot hold, fromXmlName undoes it, and isElementName has pugixml
 * judge the escaped form. Fixed rows pin the exact spelling, and random keys then test the same
 * two properties: nothing is lost, and the name parses.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vqmap/datas/parsers/GmlNames.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace vqmap {
namespace {

// Whether the name stands as an element name in a document pugixml accepts, and is one XML
// name without a colon (the writer puts it after "velqo:").
bool isElementName(const std::string& name) {
    if (name.find(':') != std::string::npos) return false;
    try {
        const XmlDocument doc = XmlDocument::parse("<velqo:" + name + ">v</velqo:" + name + ">");
        return doc.root().name() == "velqo:" + name;
    } catch (const XmlParseError&) {
        return false;
    }
}

TEST(GmlNamesTest, KeysMapToNamesAndBack) {
    // Escapes are the code point in hex between "_x" and "_": the "2" of "2nd field" cannot start
    // a name, so it becomes _x0032_. An underscore before "x" is escaped too, or the key "_x0041_"
    // would come back as "A". A byte that is not UTF-8 becomes 0xDC00 plus its value, so 0xFF
    // gives _xDCFF_.
    const std::pair<std::string, std::string> rows[] = {
        {"NAME", "NAME"},
        {"name_zh", "name_zh"},
        {"topp:NAME", "topp_x003A_NAME"},
        {"名稱", "名稱"},
        {"2nd field", "_x0032_nd_x0020_field"},
        {"-x", "_x002D_x"},
        {"a.b-c", "a.b-c"},
        {"_x", "_x005F_x"},
        {"_x0041_", "_x005F_x0041_"},
        {"a&b<c>'\"", "a_x0026_b_x003C_c_x003E__x0027__x0022_"},
        {"", "_x_"},
        {"_x_", "_x005F_x_"},
        {"tab\there", "tab_x0009_here"},
        {std::string("nul\0", 4), "nul_x0000_"},
        {"\xFF\xFE", "_xDCFF__xDCFE_"},
        {"\xF3\xB0\x80\x80", "_x000F0000_"},  // U+F0000: not a name character
        {"😀", "😀"},
    };
    for (const auto& [key, name] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GmlNames::toXmlName(key), name);
        EXPECT_EQ(GmlNames::fromXmlName(name), key);
        EXPECT_TRUE(isElementName(name));
    }
}

// Decoding leaves alone what toXmlName could not have written: too few digits, digits that are not
// hex, the surrogate D800, and 110000, which lies past the last code point.
TEST(GmlNamesTest, ForeignNamesThatAreNotEscapesAreKeptAsWritten) {
    for (const char* name : {"a_x", "a_x12_", "a_xZZZZ_", "a_xD800_", "_x110000_z", "plain"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GmlNames::fromXmlName(name), name);
    }
    EXPECT_EQ(GmlNames::fromXmlName("a_x0041_b"), "aAb");
}

TEST(GmlNamesTest, AnyBytesRoundTripAsAnElementName) {
    // The fixed seed repeats the same 3000 keys on each run, so a failure can be reproduced.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> length(0, 12), byte(0, 255), ascii(0, 127);
    for (int i = 0; i < 3000; ++i) {
        std::string key;
        const int n = length(random);
        // Odd rounds draw from all byte values, which mostly gives broken UTF-8; even rounds stay
        // in ASCII, where control characters and markup are frequent.
        for (int j = 0; j < n; ++j) key += static_cast<char>(i % 2 ? byte(random) : ascii(random));
        const std::string name = GmlNames::toXmlName(key);
        ASSERT_EQ(GmlNames::fromXmlName(name), key) << name;
        ASSERT_TRUE(isElementName(name)) << name;
    }
}

}  // namespace
}  // namespace vqmap

/*
 * Checks the XmlUtils searches on small documents by comparing the id attributes of the elements
 * found. The cases fix which elements are tested, in what order matches are returned, how names
 * are compared, and that very deep nesting is survived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/protocols/XmlUtils.hpp"

namespace vqmap {
namespace {

// An element without an id gives an empty string, so it still shows up in the comparison.
std::vector<std::string> ids(const XmlUtils::NodeList& nodes) {
    std::vector<std::string> out;
    for (const pugi::xml_node& node : nodes) out.emplace_back(node.attribute("id").value());
    return out;
}

TEST(XmlUtilsTest, DepthFirstSearchDoesNotLookInsideMatches) {
    const XmlDocument doc = XmlDocument::parse(
        R"(<a><b id="outer"><b id="inner"/></b>text<!-- b --><c><b id="under-c"/></c><b id="last"/></a>)");
    // "inner" is missing because the search stops at "outer", while c does not match and is
    // searched further, giving "under-c". The text and the comment are passed over.
    EXPECT_EQ(ids(XmlUtils::search(doc.root(), "b")), (std::vector<std::string>{"outer", "under-c", "last"}));
    EXPECT_EQ(ids(XmlUtils::search(doc.root(), "a")), std::vector<std::string>{}) << "the element itself is not tested";

    XmlUtils::NodeList fromTop;
    XmlUtils::searchNodes(fromTop, "a", {doc.root()});
    EXPECT_EQ(fromTop.size(), 1u) << "searchNodes tests the elements it is given";

    EXPECT_EQ(XmlUtils::searchNode(doc.root(), "b").attribute("id").value(), std::string("outer"));
    // No match gives a null node, which pugixml converts to false.
    EXPECT_FALSE(XmlUtils::searchNode(doc.root(), "d"));
}

TEST(XmlUtilsTest, NamesCompareExactlyWithTheirPrefix) {
    const XmlDocument doc = XmlDocument::parse(
        R"(<wfs:FeatureCollection xmlns:wfs="w" xmlns:gml="g"><gml:featureMember id="1"/><featureMember id="2"/>)"
        R"(<GML:featureMember id="3"/></wfs:FeatureCollection>)");
    // A prefix is plain text here: "GML:" differs from "gml:" by case, and a name without a prefix
    // does not match one that has it.
    EXPECT_EQ(ids(XmlUtils::search(doc.root(), "gml:featureMember")), std::vector<std::string>{"1"});
    EXPECT_EQ(ids(XmlUtils::search(doc.root(), "featureMember")), std::vector<std::string>{"2"});
}

TEST(XmlUtilsTest, SearchListGathersTheMatchesUnderEachElementInListOrder) {
    const XmlDocument doc = XmlDocument::parse(R"(<r><p><x id="1"/><x id="2"/></p><q/><p><x id="3"/></p></r>)");
    const XmlUtils::NodeList parents = XmlUtils::search(doc.root(), "p");
    EXPECT_EQ(ids(XmlUtils::searchList(parents, "x")), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(XmlUtilsTest, DeeplyNestedReplyIsSearchedWithoutExhaustingTheStack) {
    // At 200000 levels, a search that called itself once per level would risk running out of
    // stack.
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "<n>";
    text += "<hit id=\"deep\"/>";
    for (int i = 0; i < kDepth; ++i) text += "</n>";
    const XmlDocument doc = XmlDocument::parse(text);
    EXPECT_EQ(ids(XmlUtils::search(doc.root(), "hit")), std::vector<std::string>{"deep"});
}

}  // namespace
}  // namespace vqmap

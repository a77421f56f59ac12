/*
 * Checks GmlWriter in two ways: by the exact text of single geometries and escaped values, and by
 * passing whole features through GmlWriter::writeText and back through GmlReader. The exact
 * strings fix the GML 2 layout, and the round trip shows that keys, values and nodes survive it.
 * The helpers arr, ring and feature build the input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "XmlReaderTestSupport.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/GmlWriter.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace vqmap {
namespace {

using xmltest::textAt;

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

// A closed triangle with x0 as its first x and its first y: ring(1, 1) runs 1,1 2,1 2,2 1,1. The
// first node is repeated at the end, as a GML ring requires.
std::shared_ptr<LinearRing> ring(double x0, double size) {
    return std::make_shared<LinearRing>(arr({x0, x0 + size, x0 + size, x0}), arr({x0, x0, x0 + size, x0}));
}

// Attributes are not set here; tests add them afterwards through getAttributes().
std::shared_ptr<Feature> feature(std::shared_ptr<Geometry> geometry, std::string id = "") {
    auto made = std::make_shared<Feature>(std::move(geometry));
    made->setId(std::move(id));
    return made;
}

TEST(GmlWriterTest, GeometriesAsGml2Text) {
    EXPECT_EQ(GmlWriter::writeCoordinates(arr({1, 3.5}), arr({2, 4})), "<gml:coordinates>1,2 3.5,4</gml:coordinates>");
    // Numbers take their short form: 0.1 stays 0.1, 1200 has no decimal point, and only very large
    // or very small values use an exponent.
    EXPECT_EQ(GmlWriter::writeCoordinates(arr({0.1, 1e21}), arr({1200, 1e-7})),
              "<gml:coordinates>0.1,1200 1e+21,1e-7</gml:coordinates>");
    // A polygon without holes still gets an innerBoundaryIs element, an empty one, so a reader of
    // this output must not take that element as proof of a hole.
    EXPECT_EQ(GmlWriter::writePolygon(Polygon(ring(0, 1))),
              "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 1,0 1,1 0,0</gml:coordinates>"
              "</gml:LinearRing></gml:outerBoundaryIs><gml:innerBoundaryIs></gml:innerBoundaryIs></gml:Polygon>");
    // All holes share a single innerBoundaryIs: the second LinearRing follows the first directly.
    const std::string holed = GmlWriter::writePolygon(Polygon(ring(0, 4), {ring(1, 1), ring(2, 1)}));
    EXPECT_NE(holed.find("<gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>1,1 2,1 2,2 1,1</gml:coordinates>"
                         "</gml:LinearRing><gml:LinearRing>"),
              std::string::npos);
    EXPECT_EQ(GmlWriter::writeMultiPoint(MultiPoint({std::make_shared<GeoPoint>(Coord{1, 2})})),
              "<gml:MultiPoint><gml:pointMember><gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point>"
              "</gml:pointMember></gml:MultiPoint>");
    // Envelopes, bare rings and null have no GML form here and get a placeholder, so the feature
    // element is still written and keeps its id and attributes.
    const Envelope envelope(Coord{0, 0}, Coord{1, 1});
    EXPECT_EQ(GmlWriter::writeGeometry(&envelope),
              "<velqo:geometryProperty><velqo:dummyGeometry/></velqo:geometryProperty>");
    EXPECT_EQ(GmlWriter::writeGeometry(ring(0, 1).get()),
              "<velqo:geometryProperty><velqo:dummyGeometry/></velqo:geometryProperty>");
    EXPECT_EQ(GmlWriter::writeGeometry(nullptr),
              "<velqo:geometryProperty><velqo:dummyGeometry/></velqo:geometryProperty>");
}

TEST(GmlWriterTest, ValuesAndIdsAreEscapedAndAlwaysWellFormed) {
    EXPECT_EQ(GmlWriter::escapeText("a<b&c>d \"q\" 'a'"), "a&lt;b&amp;c&gt;d \"q\" 'a'");
    // The flag selects the rules for attribute values. Tab and line feed must be character
    // references there, because an XML parser turns the raw characters into blanks.
    EXPECT_EQ(GmlWriter::escapeText("'\"\t\n", true), "&apos;&quot;&#9;&#10;");
    // A carriage return is written as a reference in plain text too, since a parser would read the
    // raw one as a line feed. The line feed can stay.
    EXPECT_EQ(GmlWriter::escapeText("r\rn\n"), "r&#13;n\n");
    // NUL, U+0001, the stray byte FF and U+FFFF cannot stand in XML 1.0, even as references, so
    // each becomes U+FFFD. The length 8 is passed because the text contains a NUL. The expected
    // literal is split before "b", which would otherwise be read as another hex digit of \xBD.
    EXPECT_EQ(GmlWriter::escapeText(std::string("a\0b\x01\xFF\xEF\xBF\xBF", 8)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(GmlWriter::escapeText("臺北 & 新北"), "臺北 &amp; 新北");

    auto point = feature(std::make_shared<GeoPoint>(Coord{121.5, 25}), "id '1' & <2>");
    point->getAttributes()->setValue("note", "<b>bold</b> & \x01");
    // Looking at the parsed tree shows that the escapes are undone once and no more: the fid and
    // the note come back as set, except for the control character, which was replaced for good.
    const XmlDocument doc = GmlWriter::write({point});
    EXPECT_STREQ(doc.root().name(), "wfs:FeatureCollection");
    const pugi::xml_node content = doc.root().child("gml:featureMember").child("velqo:content");
    EXPECT_STREQ(content.attribute("fid").value(), "id '1' & <2>");
    EXPECT_STREQ(content.child("velqo:note").child_value(), "<b>bold</b> & \xEF\xBF\xBD");
}

// Four features cover a polygon with a hole, several lines, a point and a geometry that cannot be
// written. The point carries the difficult keys: one with a colon, one starting with a digit, and
// one that already looks escaped.
TEST(GmlWriterTest, WhatIsWrittenReadsBackWithTheSameKeysValuesAndNodes) {
    auto multi = std::make_shared<MultiPolygon>(std::vector<std::shared_ptr<Polygon>>{
        std::make_shared<Polygon>(ring(0, 4), std::vector<std::shared_ptr<LinearRing>>{ring(1, 1)}),
        std::make_shared<Polygon>(ring(10, 2))});
    auto lines = std::make_shared<MultiLineString>(
        std::vector<std::shared_ptr<LineString>>{std::make_shared<LineString>(arr({1, 2}), arr({3, 4})),
                                                 std::make_shared<LineString>(arr({5, 6}), arr({7, 8}))});
    std::vector<std::shared_ptr<Feature>> features = {
        feature(multi, "a"), feature(lines, "b"), feature(std::make_shared<GeoPoint>(Coord{121.52639, 25.05306}), "c"),
        feature(std::make_shared<Envelope>(Coord{0, 0}, Coord{1, 1}), "d")};
    const auto& data = features[2]->getAttributes();
    data->setValue("topp:NAME", "台北市");
    data->setValue("名稱", "A & B <C>");
    data->setValue("2nd field", 7871900);
    data->setValue("_x0041_", "looks escaped");
    data->setValue("", "empty key");
    features[0]->getAttributes()->setValue("kind", "north");

    const GmlResult result = GmlReader::read(GmlWriter::writeText(features));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.skipped.count(), 1u);  // the envelope's member has no geometry to read
    // Running ends in rings: the first polygon has its outline and one hole, and the second adds
    // one ring. The empty innerBoundaryIs written for the second adds none.
    EXPECT_EQ(result.vqbFace->faces.vector, (std::vector<int32_t>{2, 3}));
    // Four x values per ring, in the order outline, hole, second outline.
    EXPECT_EQ(result.vqbFace->srcXs.vector, (std::vector<double>{0, 4, 4, 0, 1, 2, 2, 1, 10, 12, 12, 10}));
    EXPECT_EQ(result.vqbLine->lines.vector, (std::vector<int32_t>{2, 4}));
    ASSERT_EQ(result.dataPoint.size(), 1u);
    const auto& read = result.dataPoint[0];
    // Exactly the five keys set above. The id "c" is written as the XML attribute fid and does not
    // turn into a sixth.
    EXPECT_EQ(read->hash.size(), 5u);
    EXPECT_EQ(textAt(read, "topp:NAME"), "台北市");
    EXPECT_EQ(textAt(read, "名稱"), "A & B <C>");
    // The number was set as an integer and comes back as text, as GML carries no type for it.
    EXPECT_EQ(textAt(read, "2nd field"), "7871900");
    EXPECT_EQ(textAt(read, "_x0041_"), "looks escaped");
    EXPECT_EQ(textAt(read, ""), "empty key");
    // Compared exactly and not within a tolerance: the written digits must be enough to restore
    // the same double.
    EXPECT_EQ(result.vqbPoint->srcXs.get(0), 121.52639);
    EXPECT_EQ(textAt(result.dataFace[0], "kind"), "north");
}

}  // namespace
}  // namespace vqmap

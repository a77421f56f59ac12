/*
 * Checks how KmlReader turns placemarks into point, line and face buffers with attribute records,
 * mostly on small documents built by kml and point. Trouble is reported at two levels. A bad
 * placemark is left out whole and listed in skipped while its neighbours are read, whereas text
 * that is not XML sets error and leaves the buffers empty. Optional rules passed to read change
 * how multi-geometries and node counts are treated. Arrays such as geoms, faces and lines hold
 * running ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlReaderTestSupport.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace vqmap {
namespace {

using xmltest::Shape;
using xmltest::shapeOf;
using xmltest::textAt;

std::string kml(const std::string& body) {
    return "<kml xmlns='http://www.opengis.net/kml/2.2'><Document>" + body + "</Document></kml>";
}

// A complete placemark without a name. The text is inserted unchecked, so tests also use it to
// make bad ones.
std::string point(const std::string& coordinates) {
    return "<Placemark><Point><coordinates>" + coordinates + "</coordinates></Point></Placemark>";
}

TEST(KmlPlacemarkTest, TuplesAreApartByAnyWhiteSpace) {
    struct Row {
        const char* name;
        const char* coordinates;
    };
    // Each row must read as the nodes 1,2 and 3,4. Splitting at white space alone would break the
    // last row, where "1 , 2" is one tuple, and the row before it carries a third value, an
    // altitude, that does not reach x or y.
    const Row rows[] = {
        {"blank", "1,2 3,4"},
        {"line feed", "1,2\n3,4"},
        {"tab", "1,2\t3,4"},
        {"carriage return", "1,2\r\n3,4"},
        {"runs and ends", "\n\t 1,2,0  \t\n 3,4,0 \n"},
        {"blanks around commas", "1 , 2 3, 4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const KmlResult result =
            KmlReader::read(kml("<Placemark><LineString><coordinates>" + std::string(row.coordinates) +
                                "</coordinates></LineString></Placemark>"));
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(result.vqbLine->srcXs.vector, (std::vector<double>{1, 3}));
        EXPECT_EQ(result.vqbLine->srcYs.vector, (std::vector<double>{2, 4}));
    }
}

// A placemark can hold a point and a line at once and then adds a geometry to both buffers. One
// without any geometry element adds nothing, but an empty Point still counts as a geometry.
TEST(KmlPlacemarkTest, GeometryKindsOfOnePlacemarkShareItsAttributes) {
    const KmlResult result = KmlReader::read(
        kml("<Placemark><name>both</name><Point><coordinates>1,2</coordinates></Point>"
            "<LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"
            "<Placemark><description>multi</description><MultiGeometry><Point><coordinates>5,6</coordinates></Point>"
            "<LineString><coordinates>1,2 3,4</coordinates></LineString><Point><coordinates>7,8</coordinates></Point>"
            "</MultiGeometry></Placemark>"
            "<Placemark><name>no geometry</name></Placemark>"
            "<Placemark><Point/></Placemark>"));
    ASSERT_TRUE(result.ok());
    // Points: "both" (1 node), the multi-geometry's two points as one geometry, and a point of no node.
    EXPECT_EQ(shapeOf(*result.vqbPoint), (Shape{3, 0, 0, 3}));
    // "both" closes after node 1, the multi-geometry adds two nodes and closes at 3, and the empty
    // point adds none, so its end repeats 3.
    EXPECT_EQ(result.vqbPoint->geoms.vector, (std::vector<int32_t>{1, 3, 3}));
    EXPECT_EQ(shapeOf(*result.vqbLine), (Shape{1, 0, 1, 2}));  // the multi-geometry's line is not read
    ASSERT_EQ(result.dataLine.size(), 1u);
    // Compares pointers: both lists hold the same record, so a change made through one shows in
    // the other.
    EXPECT_EQ(result.dataPoint[0], result.dataLine[0]);
    EXPECT_EQ(textAt(result.dataPoint[0], "name"), "both");
    // textAt gives this marker for a missing key, which keeps it apart from a key whose text is
    // empty.
    EXPECT_EQ(textAt(result.dataPoint[0], "description"), "<absent>");
    EXPECT_EQ(textAt(result.dataPoint[1], "description"), "multi");
    // Index 2 belongs to the empty Point. The placemark named "no geometry" took no place in the
    // list, which keeps records and geometries in step.
    EXPECT_EQ(result.dataPoint[2]->hash.size(), 0u);
}

// KML allows one innerBoundaryIs per hole, but files also put several rings in one, and both forms
// must give holes.
TEST(KmlPlacemarkTest, EveryInnerBoundaryIsAHoleOfTheFace) {
    const std::string ring = "<LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates></LinearRing>";
    const KmlResult result =
        KmlReader::read(kml("<Placemark><Polygon><outerBoundaryIs>" + ring + "</outerBoundaryIs><innerBoundaryIs>" +
                            ring + "</innerBoundaryIs><innerBoundaryIs>" + ring + ring +
                            "</innerBoundaryIs></Polygon></Placemark>"
                            "<Placemark><MultiGeometry><Polygon><outerBoundaryIs>" +
                            ring +
                            "</outerBoundaryIs></Polygon>"
                            "<Polygon><outerBoundaryIs>" +
                            ring + "</outerBoundaryIs><innerBoundaryIs>" + ring +
                            "</innerBoundaryIs></Polygon></MultiGeometry></Placemark>"));
    ASSERT_TRUE(result.ok());
    // The first polygon has one outline, one hole and then two more from a shared element, which
    // makes 4; the two polygons of the multi-geometry have 1 and 2.
    EXPECT_EQ(result.vqbFace->lines.getCount(), 7u);
    // Running ends in rings: 4, then 4 + 1 = 5, then 5 + 2 = 7.
    EXPECT_EQ(result.vqbFace->faces.vector, (std::vector<int32_t>{4, 5, 7}));
    // Running ends in faces: the first placemark closes after face 1, and the multi-geometry, with
    // two faces, closes at 3.
    EXPECT_EQ(result.vqbFace->geoms.vector, (std::vector<int32_t>{1, 3}));
}

// Elements that are present but empty are not errors. Coordinates with nothing or only white space
// in them give a geometry without nodes, and nothing is added to skipped.
TEST(KmlPlacemarkTest, EmptyTextElementsReadAsEmptyText) {
    const KmlResult result = KmlReader::read(
        kml("<Placemark><name/><description></description><styleUrl/><Point><coordinates/></Point></Placemark>"
            "<Placemark><name>next</name><LineString><coordinates> \n </coordinates></LineString></Placemark>"));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.skipped.empty());
    ASSERT_EQ(result.dataPoint.size(), 1u);
    EXPECT_EQ(textAt(result.dataPoint[0], "name"), "");
    EXPECT_EQ(textAt(result.dataPoint[0], "description"), "");
    // An empty styleUrl names no style, yet the list still has an entry, so its index matches that
    // of dataPoint.
    EXPECT_EQ(result.stylePoint[0], nullptr);
    EXPECT_EQ(shapeOf(*result.vqbPoint), (Shape{1, 0, 0, 0}));
    // One geometry with one line of no nodes; the point above has no line entry, because points do
    // not use that level.
    EXPECT_EQ(shapeOf(*result.vqbLine), (Shape{1, 0, 1, 0}));
}

// CDATA is taken literally, tags included. In ordinary mixed content the text of child elements is
// joined in document order and the tags are dropped, so "a &amp; <b>b</b> c" reads as "a & b c".
TEST(KmlPlacemarkTest, DescriptionsKeepCdataAndJoinMixedText) {
    const KmlResult result =
        KmlReader::read(kml("<Placemark><description><![CDATA[<b>臺北</b> & more]]></description><Point/></Placemark>"
                            "<Placemark><description>a &amp; <b>b</b> c</description><Point/></Placemark>"));
    ASSERT_EQ(result.dataPoint.size(), 2u);
    EXPECT_EQ(textAt(result.dataPoint[0], "description"), "<b>臺北</b> & more");
    EXPECT_EQ(textAt(result.dataPoint[1], "description"), "a & b c");
}

// Reading must be all or nothing for each placemark: what was added before the fault was found has
// to be taken out of the buffers again, or geometries and records would no longer match.
TEST(KmlPlacemarkTest, ABadPlacemarkIsSkippedWholeWithItsOffset) {
    struct Row {
        const char* name;
        std::string bad;  // a placemark body
        const char* at;   // the source text its offset points at
    };
    // The first row has a good point, 9,9, ahead of the faulty polygon, and the last has a good
    // polygon ahead of a faulty one, so both need earlier work undone. For coordinates the offset
    // marks the start of the bad tuple, not of the whole text: in "1,2 abc,4" it points at
    // "abc,4".
    const Row rows[] = {
        {"polygon without outer boundary",
         "<Point><coordinates>9,9</coordinates></Point><Polygon><innerBoundaryIs/></Polygon>", "<Polygon>"},
        {"not a number", "<Point><coordinates>1,2 abc,4</coordinates></Point>", "abc,4"},
        {"number and garbage", "<Point><coordinates>1,2x</coordinates></Point>", "1,2x"},
        {"one value", "<Point><coordinates>1,2 3</coordinates></Point>", "3<"},
        {"four values", "<Point><coordinates>1,2,3,4</coordinates></Point>", "1,2,3,4"},
        {"out of range", "<Point><coordinates>1e999,2</coordinates></Point>", "1e999"},
        {"nan", "<Point><coordinates>nan,2</coordinates></Point>", "nan"},
        {"infinity", "<Point><coordinates>1,inf</coordinates></Point>", "1,inf"},
        {"trailing comma", "<LineString><coordinates>1,2,</coordinates></LineString>", "1,2,"},
        {"bad hole in a multi-geometry",
         "<MultiGeometry><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,1</coordinates></LinearRing>"
         "</outerBoundaryIs></Polygon><Polygon/></MultiGeometry>",
         "<Polygon/>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bad placemark stands between two good ones, which shows that reading goes on after
        // it and that nothing of it is left in between.
        const std::string text =
            kml(point("5,6") + "<Placemark><name>bad</name>" + row.bad + "</Placemark>" + point("7,8"));
        const KmlResult result = KmlReader::read(text);
        ASSERT_TRUE(result.ok());
        // Only the x values of the two neighbours; a 9 here would mean that the first row's point
        // was kept.
        EXPECT_EQ(result.vqbPoint->srcXs.vector, (std::vector<double>{5, 7}));
        EXPECT_EQ(result.vqbPoint->geoms.vector, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(result.dataPoint.size(), 2u);
        EXPECT_EQ(shapeOf(*result.vqbLine), Shape{});
        EXPECT_EQ(shapeOf(*result.vqbFace), Shape{});
        ASSERT_EQ(result.skipped.count(), 1u);
        const XmlIssue& issue = result.skipped.list()[0];
        EXPECT_NE(issue.message.find("Placemark \"bad\" skipped"), std::string::npos) << issue.message;
        // Must come before the cast below: a negative offset would turn into a huge position, and
        // substr would throw.
        ASSERT_GE(issue.offset, 0);
        // Takes as many characters as the expected text has, so each row needs to give just enough
        // to identify the spot.
        EXPECT_EQ(text.substr(static_cast<std::size_t>(issue.offset), std::string(row.at).size()), row.at);
    }
}

// Tests the two optional rules apart from each other: the first call turns on only
// everyKindOfMultiGeometry, and the loop turns on only nodeCounts.
TEST(KmlPlacemarkTest, RulesReadEveryKindOfAMultiGeometryAndCheckNodeCounts) {
    const std::string ring3 = "<LinearRing><coordinates>0,0 1,0 0,0</coordinates></LinearRing>";
    const std::string mixed =
        kml("<Placemark><MultiGeometry><Point><coordinates>5,6</coordinates></Point><LineString><coordinates>1,2 3,4"
            "</coordinates></LineString><Polygon><outerBoundaryIs>" +
            ring3 + "</outerBoundaryIs></Polygon></MultiGeometry></Placemark>");
    const KmlResult every = KmlReader::read(mixed, {.everyKindOfMultiGeometry = true, .nodeCounts = false});
    // One multi-geometry now gives a geometry in each of the three buffers, where the default
    // rules would read a single kind.
    EXPECT_EQ(shapeOf(*every.vqbPoint), (Shape{1, 0, 0, 1}));
    EXPECT_EQ(shapeOf(*every.vqbLine), (Shape{1, 0, 1, 2}));
    EXPECT_EQ(shapeOf(*every.vqbFace), (Shape{1, 1, 1, 3}));
    ASSERT_EQ(every.dataFace.size(), 1u);
    // The record is shared between the kinds, as it is for a placemark with separate geometries.
    EXPECT_EQ(every.dataPoint[0], every.dataFace[0]);

    struct Row {
        const char* name;
        std::string body;  // a placemark body
        bool kept;         // under node counts; the default rules keep every row
    };
    // With node counts on, a point needs exactly one tuple, one tuple is too few for a line, and
    // two are too few for a ring. In the last row one faulty member drops the whole placemark, the
    // good point included.
    const Row rows[] = {
        {"point of one tuple", "<Point><coordinates>1,2</coordinates></Point>", true},
        {"point of two tuples", "<Point><coordinates>1,2 3,4</coordinates></Point>", false},
        {"point of none", "<Point/>", false},
        {"line of one tuple", "<LineString><coordinates>1,2</coordinates></LineString>", false},
        {"ring of two tuples",
         "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,1</coordinates></LinearRing></outerBoundaryIs>"
         "</Polygon>",
         false},
        {"ring of three tuples", "<Polygon><outerBoundaryIs>" + ring3 + "</outerBoundaryIs></Polygon>", true},
        {"multi-point member of two tuples",
         "<MultiGeometry><Point><coordinates>1,2</coordinates></Point><Point><coordinates>1,2 3,4</coordinates>"
         "</Point></MultiGeometry>",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = kml("<Placemark>" + row.body + "</Placemark>");
        const KmlResult lenient = KmlReader::read(text);
        EXPECT_TRUE(lenient.skipped.empty());
        const KmlResult counted = KmlReader::read(text, {.everyKindOfMultiGeometry = false, .nodeCounts = true});
        // Each row is a single placemark with a single kind of geometry, so the sum is 1 if it was
        // kept and 0 if not.
        const int geometries = counted.vqbPoint->geomCount + counted.vqbLine->geomCount + counted.vqbFace->geomCount;
        EXPECT_EQ(geometries, row.kept ? 1 : 0);
        EXPECT_EQ(counted.skipped.count(), row.kept ? 0u : 1u);
    }
}

TEST(KmlPlacemarkTest, TextThatIsNotXmlFailsTheLoadWithoutThrowing) {
    // The row with a NUL passes its length, 5 + 1 + 6 = 12, because a string built from the bare
    // literal would end at the NUL. The row with two kml elements fails since XML allows only one
    // root.
    const std::string rows[] = {"",
                                "not xml",
                                "<kml><Document><Placemark>",
                                "<kml></kml><kml/>",
                                "<a b",
                                std::string("<kml>\0</kml>", 12),
                                "\xEF\xBB\xBF<kml><Placemark>\xFF</kml>"};
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        // Declared outside the macro because the checks after it still need the value.
        KmlResult result;
        ASSERT_NO_THROW(result = KmlReader::read(text));
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error->message.find("KML not read"), std::string::npos);
        // The buffers exist even after a failed load, so callers can read the counts without
        // testing for null.
        EXPECT_EQ(result.vqbPoint->geomCount + result.vqbLine->geomCount + result.vqbFace->geomCount, 0);
    }
    // The opening tags of kml, Document and Placemark take 44 + 10 + 11 = 65 characters, so a cut
    // at 70 falls inside the Point tag, after "<Poin".
    const KmlResult truncated = KmlReader::read(kml(point("1,2")).substr(0, 70));
    ASSERT_FALSE(truncated.ok());
    EXPECT_GT(truncated.error->offset, 0);
    EXPECT_EQ(truncated.vqbPoint->geomCount, 0);
    // A file that cannot be opened is reported through ok() like bad text, not by an exception.
    EXPECT_FALSE(KmlReader::readFile(xmltest::fixture("no-such-file.kml")).ok());
}

// Covers two ways in which input size could do harm: a walk that calls itself once per level could
// run out of stack at 200000 folders, and a message kept for each bad placemark would make the
// list grow with the file.
TEST(KmlPlacemarkTest, DeepNestingAndManyBadPlacemarksStayBounded) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<Folder>";
    deep += point("1,2");
    for (int i = 0; i < 200000; ++i) deep += "</Folder>";
    const KmlResult nested = KmlReader::read("<kml>" + deep + "</kml>");
    ASSERT_TRUE(nested.ok());
    EXPECT_EQ(nested.vqbPoint->geomCount, 1);

    std::string many;
    // "x,y" has the form of a tuple but holds no numbers, so each of these placemarks is skipped.
    for (int i = 0; i < 1000; ++i) many += point("x,y");
    const KmlResult bad = KmlReader::read(kml(many));
    EXPECT_EQ(bad.skipped.count(), 1000u);
    // The count goes on to 1000 while the stored entries stop at KEPT, so use count() for the
    // total and list() only for examples.
    EXPECT_EQ(bad.skipped.list().size(), XmlIssueList::KEPT);
    EXPECT_EQ(bad.vqbPoint->geomCount, 0);
}

// Element names are compared as written, prefix included. A document with kml: prefixes is
// therefore valid XML that gives no geometry and no error.
TEST(KmlPlacemarkTest, PrefixedElementsAreNotKmlAndWriteGivesAnEmptyDocument) {
    const KmlResult prefixed = KmlReader::read(
        "<kml:kml xmlns:kml='http://www.opengis.net/kml/2.2'><kml:Placemark><kml:Point><kml:coordinates>1,2"
        "</kml:coordinates></kml:Point></kml:Placemark></kml:kml>");
    ASSERT_TRUE(prefixed.ok());
    EXPECT_EQ(prefixed.vqbPoint->geomCount, 0);
    const XmlDocument written = KmlReader::write({});
    EXPECT_STREQ(written.root().name(), "kml");
    // The root has no children at all, not even a Document element.
    EXPECT_FALSE(written.root().first_child());
}

}  // namespace
}  // namespace vqmap

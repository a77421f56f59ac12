/*
 * Pins down how coordinate text inside GML becomes the x and y arrays of GmlReader's buffers.
 * Small helpers wrap a snippet into a line member and a collection, so a table row holds little
 * more than the part that varies. Three outcomes are told apart: values read into the line buffer,
 * a faulty member left out whole and noted in skipped, and text that is no XML, which fails the
 * entire load through error. Since ok() stays true when members are skipped, the tests look at
 * both.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "XmlReaderTestSupport.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"

namespace vqmap {
namespace {

// Declares the wfs, gml and topp prefixes, which the members use without declaring them.
std::string collection(const std::string& members) {
    return "<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' xmlns:gml='http://www.opengis.net/gml' "
           "xmlns:topp='urn:topp'>" +
           members + "</wfs:FeatureCollection>";
}

// The attributes are pasted directly behind the tag name, so a non-empty value must begin with a
// space.
std::string lineMember(const std::string& coordinates, const std::string& lineAttributes = "") {
    return "<gml:featureMember><topp:f><gml:LineString" + lineAttributes + ">" + coordinates +
           "</gml:LineString></topp:f></gml:featureMember>";
}

// Expected coordinates, one entry in each array per node; a third ordinate is dropped and has no
// place here.
struct Nodes {
    std::vector<double> xs, ys;
};

// The dimension decides how a flat list is cut. Six values in a posList make three nodes at the
// default of 2, but two nodes, (1, 2) and (4, 5), when srsDimension is 3 on the posList or on the
// line around it. A pos without srsDimension goes by its own number of values, so a run may mix
// 2-D and 3-D positions.
TEST(GmlCoordinatesTest, EachCoordinateElementDecidesItsOwnDimension) {
    struct Row {
        const char* name;
        std::string member;
        Nodes nodes;
    };
    // In the row with its own separators, the blank after the semicolon must not count as an empty
    // value although blank is the coordinate separator there.
    const Row rows[] = {
        {"2-D coordinates", lineMember("<gml:coordinates>1,2 3,4</gml:coordinates>"), {{1, 3}, {2, 4}}},
        {"3-D coordinates", lineMember("<gml:coordinates>1,2,9 3,4,9</gml:coordinates>"), {{1, 3}, {2, 4}}},
        {"coordinates over lines and tabs",
         lineMember("<gml:coordinates>\n\t1,2\t3,4\n</gml:coordinates>"),
         {{1, 3}, {2, 4}}},
        {"own separators", lineMember("<gml:coordinates cs=' ' ts=';'>1 2; 3 4</gml:coordinates>"), {{1, 3}, {2, 4}}},
        {"posList without srsDimension", lineMember("<gml:posList>1 2 3 4 5 6</gml:posList>"), {{1, 3, 5}, {2, 4, 6}}},
        {"posList srsDimension 3",
         lineMember("<gml:posList srsDimension='3'>1 2 3 4 5 6</gml:posList>"),
         {{1, 4}, {2, 5}}},
        {"srsDimension of the line",
         lineMember("<gml:posList>1 2 3 4 5 6</gml:posList>", " srsDimension='3'"),
         {{1, 4}, {2, 5}}},
        {"posList with a true count", lineMember("<gml:posList count='2'>1 2 3 4</gml:posList>"), {{1, 3}, {2, 4}}},
        {"3-D pos without srsDimension", lineMember("<gml:pos>121 25 10</gml:pos>"), {{121}, {25}}},
        // Each member of a run of positions is one node (a ring given point by point).
        {"a run of pos",
         lineMember("<gml:pos>1 2</gml:pos><gml:pos>3 4 0</gml:pos><gml:pos>5 6</gml:pos>"),
         {{1, 3, 5}, {2, 4, 6}}},
        {"exponents and signs", lineMember("<gml:posList>-1.5e2 +2 .5 3.</gml:posList>"), {{-150, 0.5}, {2, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GmlResult result = GmlReader::read(collection(row.member));
        ASSERT_TRUE(result.ok());
        // The streamed message is evaluated only when the assertion fails, so indexing the first
        // issue is fine for an empty list.
        ASSERT_TRUE(result.skipped.empty()) << result.skipped.list()[0].message;
        EXPECT_EQ(result.vqbLine->srcXs.vector, row.nodes.xs);
        EXPECT_EQ(result.vqbLine->srcYs.vector, row.nodes.ys);
    }
}

// Each bad member stands between two good ones. The one before shows that earlier data survives,
// and the one after shows that reading goes on from consistent counts.
TEST(GmlCoordinatesTest, ABadMemberIsSkippedWholeWithItsOffset) {
    struct Row {
        const char* name;
        std::string member;
        const char* at;  // the source text the issue's offset points at
    };
    // A fault in a single value points at that value, such as the fifth value of a pos. A fault of
    // the element as a whole, such as four values that do not divide by a dimension of 3, points
    // at its start tag. Where the member has no geometry of a readable kind, the issue points at
    // the member itself.
    const Row rows[] = {
        {"posList claiming a huge count", lineMember("<gml:posList count='1000000000'>1 2 3 4</gml:posList>"),
         "<gml:posList"},
        {"posList of a broken position", lineMember("<gml:posList srsDimension='3'>1 2 3 4</gml:posList>"),
         "<gml:posList"},
        {"srsDimension 0", lineMember("<gml:posList srsDimension='0'>1 2</gml:posList>"), "<gml:posList"},
        {"srsDimension huge", lineMember("<gml:posList srsDimension='1000000000'>1 2</gml:posList>"), "<gml:posList"},
        {"pos against its srsDimension", lineMember("<gml:pos srsDimension='3'>1 2</gml:pos>"), "<gml:pos"},
        {"pos of one value", lineMember("<gml:pos>1</gml:pos>"), "<gml:pos"},
        {"pos of five values", lineMember("<gml:pos>1 2 3 4 5</gml:pos>"), "5<"},
        {"not a number", lineMember("<gml:posList>1 2 x3 4</gml:posList>"), "x3 4"},
        {"number and garbage", lineMember("<gml:posList>1 2 3 4kg</gml:posList>"), "4kg"},
        {"nan", lineMember("<gml:coordinates>1,2 nan,4</gml:coordinates>"), "nan,4"},
        {"tuple of one value", lineMember("<gml:coordinates>1,2 3</gml:coordinates>"), "3<"},
        {"decimal comma", lineMember("<gml:coordinates decimal=','>1,2</gml:coordinates>"), "<gml:coordinates"},
        {"two-character separator", lineMember("<gml:coordinates cs=';;'>1;;2</gml:coordinates>"), "<gml:coordinates"},
        {"no coordinates", lineMember(""), "<gml:LineString"},
        {"polygon without exterior",
         "<gml:featureMember><topp:f><gml:Polygon><gml:interior/></gml:Polygon></topp:f></gml:featureMember>",
         "<gml:Polygon"},
        {"multipolygon without polygon", "<gml:featureMember><topp:f><gml:MultiPolygon/></topp:f></gml:featureMember>",
         "<gml:MultiPolygon"},
        {"a bad second part",
         "<gml:featureMember><topp:f><gml:MultiLineString><gml:lineStringMember><gml:LineString><gml:posList>"
         "1 2 3 4</gml:posList></gml:LineString></gml:lineStringMember><gml:lineStringMember><gml:LineString>"
         "<gml:posList>5</gml:posList></gml:LineString></gml:lineStringMember></gml:MultiLineString></topp:f>"
         "</gml:featureMember>",
         "<gml:posList>5"},
        {"only a surface of patches",
         "<gml:featureMember><topp:f><gml:Surface><gml:patches/></gml:Surface></topp:f></gml:featureMember>",
         "<gml:featureMember><topp:f><gml:Surface"},
    };
    const std::string good = lineMember("<gml:posList>7 8 9 10</gml:posList>");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = collection(good + row.member + good);
        const GmlResult result = GmlReader::read(text);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.vqbLine->srcXs.vector, (std::vector<double>{7, 9, 7, 9}));
        // The entries are running node ends: the first line ends at node 2 and the second at node
        // 4. Nodes left behind by the bad member, such as the valid first part of the multi-line,
        // would shift the second end.
        EXPECT_EQ(result.vqbLine->lines.vector, (std::vector<int32_t>{2, 4}));
        EXPECT_EQ(result.dataLine.size(), 2u);
        EXPECT_EQ(result.vqbFace->geomCount + result.vqbPoint->geomCount, 0);
        // A polygon given up halfway must not leave rings behind, even where no geometry was
        // counted.
        EXPECT_EQ(result.vqbFace->lines.getCount(), 0u);
        ASSERT_EQ(result.skipped.count(), 1u);
        const XmlIssue& issue = result.skipped.list()[0];
        EXPECT_NE(issue.message.find("skipped"), std::string::npos) << issue.message;
        // The cast below turns a negative offset into a huge index, for which substr throws, so
        // this check has to stop the test first.
        ASSERT_GE(issue.offset, 0);
        EXPECT_EQ(text.substr(static_cast<std::size_t>(issue.offset), std::string(row.at).size()), row.at)
            << issue.message;
    }
}

TEST(GmlCoordinatesTest, TextThatIsNotXmlFailsTheLoadWithoutThrowing) {
    const std::string whole = collection(lineMember("<gml:posList>1 2 3 4</gml:posList>"));
    // The last text needs its explicit length of 8, because a string built from the bare literal
    // would end at the zero byte. The one before it is well formed up to a second root element,
    // which XML does not allow.
    const std::string rows[] = {
        "", "<", "plain text", whole.substr(0, whole.size() / 2), whole + "<extra/>", std::string("<a>\0</a>", 8)};
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        GmlResult result;
        ASSERT_NO_THROW(result = GmlReader::read(text));
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error->message.find("GML not read"), std::string::npos);
        // The buffers exist even after a failed load, so callers may read their counts without a
        // null check.
        EXPECT_EQ(result.vqbLine->geomCount, 0);
    }
    EXPECT_GT(GmlReader::read(whole.substr(0, whole.size() / 2)).error->offset, 0);
    EXPECT_FALSE(GmlReader::readFile(xmltest::fixture("no-such-file.gml")).ok());
}

}  // namespace
}  // namespace vqmap

namespace vqmap {
namespace {

// Coordinate values are read to the nearest double, as from_chars reads them, on the fast path
// for plain decimals and off it.
TEST(GmlCoordinatesTest, ValuesReadToTheNearestDouble) {
    // The fixed seed makes a failing value come up again in the next run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1e7, 1e7);
    // Up to 7 digits before the point and 17 after it make 24, more than a double can hold, so
    // many values need correct rounding.
    std::uniform_int_distribution<int> decimals(0, 17);
    std::string list;
    std::vector<double> expected;
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        // Every seventh value is written with an exponent, the others as plain decimals.
        std::snprintf(text, sizeof text, i % 7 == 0 ? "%.*e" : "%.*f", decimals(random), any(random));
        double value = 0;
        // The expected value is parsed back from the text, because printing with few decimals has
        // already changed the number drawn.
        std::from_chars(text, text + std::strlen(text), value);
        expected.push_back(value);
        (list += text) += ' ';
    }
    // Chosen edge cases: 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to
    // the even one, 9007199254740992. The long texts have more digits than a 64-bit integer holds
    // or a very small value.
    for (const char* text : {"0.1", "-0.0", "9007199254740993", "123456789012345.6", ".5", "3.", "1E3", "+2.5",
                             "0.000000000000000000001", "1234567890123456789012"}) {
        double value = 0;
        // from_chars does not accept a leading plus, so it is stepped over here, while the reader
        // gets the text with it.
        std::from_chars(text + (text[0] == '+'), text + std::strlen(text), value);
        expected.push_back(value);
        (list += text) += ' ';
    }
    // A 2-D posList needs an even number of values. The 20000 random and 10 chosen ones already
    // are, so this matters only when the list changes.
    if (expected.size() % 2) {
        expected.push_back(0);
        list += "0";
    }
    const GmlResult result = GmlReader::read(collection(lineMember("<gml:posList>" + list + "</gml:posList>")));
    ASSERT_TRUE(result.skipped.empty()) << result.skipped.list()[0].message;
    ASSERT_EQ(result.vqbLine->srcXs.getCount(), expected.size() / 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Values alternate between the arrays: value 6 is x of node 3 and value 7 is y of node 3.
        const double read = i % 2 ? result.vqbLine->srcYs.get(i / 2) : result.vqbLine->srcXs.get(i / 2);
        ASSERT_EQ(read, expected[i]) << i;
        // -0.0 compares equal to 0.0, so a lost sign would go unnoticed without this check.
        ASSERT_EQ(std::signbit(read), std::signbit(expected[i])) << i;
    }
}

}  // namespace
}  // namespace vqmap

/*
 * Checks what GmlReader makes of GML: node buffers for points, lines and faces, one attribute
 * record per geometry, the reference system, and a list of what was skipped. Input is either an
 * ogr2ogr fixture, compared with the figures ogrinfo gives, or a small document put together by
 * collection and member around one case. In the buffers, arrays such as geoms and faces hold
 * running ends, so an entry closes where the next one begins. The records follow the order of the
 * geometries in the buffer of their kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlReaderTestSupport.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"

namespace vqmap {
namespace {

using xmltest::FixtureRow;
using xmltest::Shape;
using xmltest::shapeOf;
using xmltest::textAt;

// Wraps members in a root that declares the three prefixes the inline documents use.
std::string collection(const std::string& members) {
    return "<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' xmlns:gml='http://www.opengis.net/gml' "
           "xmlns:topp='urn:topp'>" +
           members + "</wfs:FeatureCollection>";
}

// One feature of type topp:f; the content holds its properties and geometry side by side.
std::string member(const std::string& content) {
    return "<gml:featureMember><topp:f>" + content + "</topp:f></gml:featureMember>";
}

TEST(GmlReaderTest, FixturesFromOgr2ogrReadAsOgrinfoReportsThem) {
    const Extent admin{121.0, 24.6, 122.00538, 25.28742};
    const Extent multi{121.0, 24.6, 122.00538, 25.29035};
    // After the file name come the expected shapes of the point, line and face buffers, each as
    // geometries, faces, lines and nodes, and then the extent. The multi-point file's {3, 0, 0,
    // 26} is three geometries holding 1 + 6 + 19 = 26 nodes; an empty pair of braces means that
    // nothing of that kind may appear.
    const FixtureRow rows[] = {
        {"gml_places_212.gml", {26, 0, 0, 26}, {}, {}, {121.00778, 24.68917, 121.84424, 25.29035}},
        // Eight polygons, New Taipei City's with one hole: 151 nodes in 9 rings.
        {"gml_admin_212.gml", {}, {}, {8, 8, 9, 151}, admin},
        {"gml_admin_311.gml", {}, {}, {8, 8, 9, 151}, admin},
        // Points by kind (1, 6 and 19), two multi-lines of three parts, one multi-polygon of three
        // (GML 3: gml:MultiCurve and gml:MultiSurface).
        {"gml_multi_212.gml", {3, 0, 0, 26}, {2, 0, 6, 52}, {1, 3, 4, 74}, multi},
        {"gml_multi_311.gml", {3, 0, 0, 26}, {2, 0, 6, 52}, {1, 3, 4, 74}, multi},
        // posList srsDimension="3": 63 nodes, not 63 * 3 / 2.
        {"gml_lines3d_311.gml", {}, {8, 0, 8, 63}, {}, {121.0, 24.6, 121.97233, 25.20585}},
    };
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.file);
        const GmlResult result = GmlReader::readFile(xmltest::fixture(row.file));
        // A fatal assertion inside a helper only returns from the helper, so this macro is needed
        // to end the test here as well.
        ASSERT_NO_FATAL_FAILURE(xmltest::expectAsOgrinfo(result, row));
        EXPECT_EQ(result.srsName, "EPSG:4326");
        EXPECT_EQ(result.srsCode, "EPSG:4326");
    }
}

// An element with text and no child elements is read as an attribute, and its key keeps the prefix
// as written: "ogr:name", not "name". Records are looked up by position, so the size is asserted
// before index 0 and index 25 are used.
TEST(GmlReaderTest, LeafElementsBecomeAttributesWithTheirPrefix) {
    const GmlResult result = GmlReader::readFile(xmltest::fixture("gml_places_212.gml"));
    ASSERT_EQ(result.dataPoint.size(), 26u);
    // ogrinfo: name = Taipei, name_zh = 台北市, population = 7871900, kind = capital, geonames_id = 1668341
    const auto& taipei = result.dataPoint[0];
    EXPECT_EQ(textAt(taipei, "ogr:name"), "Taipei");
    EXPECT_EQ(textAt(taipei, "ogr:name_zh"), "台北市");
    EXPECT_EQ(textAt(taipei, "ogr:population"), "7871900");
    EXPECT_EQ(textAt(taipei, "ogr:kind"), "capital");
    EXPECT_EQ(textAt(taipei, "ogr:geonames_id"), "1668341");
    EXPECT_EQ(taipei->hash.size(), 5u);  // no geometry property, no gml: element
    EXPECT_EQ(textAt(result.dataPoint[25], "ogr:name_zh"), "竹東");

    const GmlResult multi = GmlReader::readFile(xmltest::fixture("gml_multi_311.gml"));
    ASSERT_EQ(multi.dataFace.size(), 1u);
    EXPECT_EQ(textAt(multi.dataFace[0], "ogr:name"), "north");
    // The two are ogr:name and one more property of the feature; the geometry property adds none.
    EXPECT_EQ(multi.dataFace[0]->hash.size(), 2u);  // gml:boundedBy is not an attribute
}

// Leaves are gathered from any depth into one flat record. topp:address has child elements, so it
// gives no key itself, while its street and no do. The nested topp:no of 1 is then overwritten by
// the direct topp:no of 2, because the later element in document order wins.
TEST(GmlReaderTest, NestedLeavesEntitiesAndRepeatedNames) {
    const GmlResult result = GmlReader::read(collection(member(
        "<topp:the_geom><gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point></topp:the_geom>"
        "<topp:address><topp:street>中山北路</topp:street><topp:no>1</topp:no></topp:address>"
        "<topp:NAME>A &amp; B &lt;C&gt;</topp:NAME><topp:empty/><topp:no>2</topp:no><gml:name>skipped</gml:name>")));
    ASSERT_EQ(result.dataPoint.size(), 1u);
    const auto& data = result.dataPoint[0];
    EXPECT_EQ(textAt(data, "topp:street"), "中山北路");
    EXPECT_EQ(textAt(data, "topp:no"), "2");  // the later one
    EXPECT_EQ(textAt(data, "topp:NAME"), "A & B <C>");
    EXPECT_EQ(textAt(data, "topp:empty"), "");
    EXPECT_EQ(data->exists("topp:address"), false);
    EXPECT_EQ(data->exists("gml:name"), false);
    // Four keys remain: street, no, NAME and empty. The geometry's own elements and gml:name carry
    // the gml prefix and are left out.
    EXPECT_EQ(data->hash.size(), 4u);
}

// One feature gives one geometry of one kind, even when it holds several. The document mixes GML 2
// and GML 3 spellings, as well as single members and a gml:featureMembers list, to show that they
// end up in the same buffers.
TEST(GmlReaderTest, ThePreferredKindDecidesAndOnlyItsFirstElementIsRead) {
    const std::string ring = "<gml:LinearRing><gml:coordinates>0,0 1,0 1,1 0,0</gml:coordinates></gml:LinearRing>";
    const std::string polygon = "<gml:Polygon><gml:outerBoundaryIs>" + ring + "</gml:outerBoundaryIs></gml:Polygon>";
    const std::string holed = "<gml:Polygon><gml:outerBoundaryIs>" + ring +
                              "</gml:outerBoundaryIs><gml:innerBoundaryIs>" + ring +
                              "</gml:innerBoundaryIs></gml:Polygon>";
    const GmlResult result = GmlReader::read(collection(
        // A multipolygon of two polygons, one with a hole: one geometry of two faces.
        member("<gml:MultiPolygon><gml:polygonMember>" + holed + "</gml:polygonMember><gml:polygonMember>" + polygon +
               "</gml:polygonMember></gml:MultiPolygon>") +
        // A point and a line: the line wins; of two lines only the first is read.
        member("<gml:Point><gml:coordinates>9,9</gml:coordinates></gml:Point>"
               "<gml:LineString><gml:coordinates>1,2 3,4</gml:coordinates></gml:LineString>"
               "<gml:LineString><gml:coordinates>5,6 7,8</gml:coordinates></gml:LineString>") +
        // GML 3: exterior and interior as posList.
        member("<gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>0 0 4 0 4 4 0 0</gml:posList>"
               "</gml:LinearRing></gml:exterior><gml:interior><gml:LinearRing><gml:posList>1 1 2 1 2 2 1 1"
               "</gml:posList></gml:LinearRing></gml:interior></gml:Polygon>") +
        "<gml:featureMembers><topp:a><gml:MultiPoint><gml:pointMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point>"
        "</gml:pointMember><gml:pointMember><gml:Point><gml:pos>3 4</gml:pos></gml:Point></gml:pointMember>"
        "</gml:MultiPoint></topp:a><topp:b><gml:Point><gml:pos>5 6</gml:pos></gml:Point></topp:b>"
        "</gml:featureMembers>"));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.skipped.empty());
    // Running ends counted in faces: the multipolygon closes after face 2, and the GML 3 polygon
    // adds one more and closes at 3.
    EXPECT_EQ(result.vqbFace->geoms.vector, (std::vector<int32_t>{2, 3}));
    // Running ends counted in rings: the holed polygon has 2, the plain one adds 1 to reach 3, and
    // the polygon with exterior and interior adds 2 to reach 5.
    EXPECT_EQ(result.vqbFace->faces.vector, (std::vector<int32_t>{2, 3, 5}));
    // Only the first line's x values are here. Those of the second line, 5 and 7, would follow if
    // both were read.
    EXPECT_EQ(result.vqbLine->srcXs.vector, (std::vector<double>{1, 3}));
    // The multi-point closes after node 2 and the single point after node 3. The point 9,9 is
    // missing because its feature was read as a line.
    EXPECT_EQ(result.vqbPoint->geoms.vector, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(result.vqbPoint->srcYs.vector, (std::vector<double>{2, 4, 6}));
}

// ogr2ogr's GML 3 and 3.2 files (fixtures README): the URN and URL names of a geographic system
// store latitude first, the short names and projected grids x first; x comes out longitude or
// easting for every one, as ogrinfo reads them.
TEST(GmlReaderTest, AxisOrderFollowsTheFormOfTheSrsName) {
    struct Row {
        const char* file;
        const char* srsCode;
        double x, y;  // Taipei, as `ogrinfo -ro -al -geom=ISO_WKT FILE` reads it
    };
    const Row rows[] = {
        {"gml_axes_311_urn.gml", "EPSG:4326", 121.52639, 25.05306},
        {"gml_axes_32_url.gml", "EPSG:4326", 121.52639, 25.05306},
        {"gml_axes_32_twd97.gml", "EPSG:3826", 303111.445281007, 2771757.92062504},
        {"gml_places_311_urn.gml", "EPSG:4326", 121.52639, 25.05306},
        {"gml_places_212.gml", "EPSG:4326", 121.52639, 25.05306},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const GmlResult result = GmlReader::readFile(xmltest::fixture(row.file));
        ASSERT_TRUE(result.ok());
        // Guards the get(0) calls below, and makes sure that the file gave more than the one point
        // compared.
        ASSERT_GE(result.vqbPoint->geomCount, 2);
        EXPECT_EQ(result.srsCode, row.srsCode);
        EXPECT_DOUBLE_EQ(result.vqbPoint->srcXs.get(0), row.x);
        EXPECT_DOUBLE_EQ(result.vqbPoint->srcYs.get(0), row.y);
    }
    // Inline: a polygon's every ring, and a geometry without srsName under the document's envelope.
    const std::string urn = "urn:ogc:def:crs:EPSG::4326";
    // The root is an arbitrary element, gml is bound to "g" and topp is not declared at all, so
    // reading must go by the prefixed names and not by the namespace addresses. The envelope at
    // the top sets the srsName for geometries that name none.
    const GmlResult inline_ = GmlReader::read(
        "<c xmlns:gml='g'><gml:boundedBy><gml:Envelope srsName='" + urn + "'/></gml:boundedBy>" +
        member("<gml:Polygon srsName='" + urn +
               "'><gml:exterior><gml:LinearRing><gml:posList>25 121 26 121 26 122 25 121"
               "</gml:posList></gml:LinearRing></gml:exterior><gml:interior><gml:LinearRing><gml:posList>25.1 121.1 "
               "25.2 121.1 25.2 121.2 25.1 121.1</gml:posList></gml:LinearRing></gml:interior></gml:Polygon>") +
        member("<gml:Point><gml:pos>25 121</gml:pos></gml:Point>") +
        member("<gml:Point srsName='EPSG:4326'><gml:pos>121 25</gml:pos></gml:Point>") + "</c>");
    ASSERT_TRUE(inline_.ok());
    // The pairs are stored as 25 121, so x must come from the second number. The last four values
    // belong to the interior ring, which has to be swapped too: 25.1 121.1 gives x 121.1 and y
    // 25.1.
    EXPECT_EQ(inline_.vqbFace->srcXs.vector, (std::vector<double>{121, 121, 122, 121, 121.1, 121.1, 121.2, 121.1}));
    EXPECT_EQ(inline_.vqbFace->srcYs.vector, (std::vector<double>{25, 26, 26, 25, 25.1, 25.2, 25.2, 25.1}));
    // Both points end at x 121 by different paths: the first, 25 121, takes the envelope's URN and
    // is swapped, while the second has its own short name, which overrides the envelope and keeps
    // 121 25 as written.
    EXPECT_EQ(inline_.vqbPoint->srcXs.vector, (std::vector<double>{121, 121}));
    EXPECT_EQ(inline_.vqbPoint->srcYs.vector, (std::vector<double>{25, 25}));
}

// Two conditions must hold for true: the name is in URN form or in the /def/crs/ URL form, and the
// code is a geographic system with latitude first. EPSG:4326 fails the first, EPSG::3826 fails the
// second because its grid is projected, and CRS84 is defined with longitude first.
TEST(GmlReaderTest, LatitudeFirstNames) {
    const std::pair<const char*, bool> rows[] = {
        {"urn:ogc:def:crs:EPSG::4326", true},
        {"urn:ogc:def:crs:EPSG:6.6:4326", true},
        {"urn:x-ogc:def:crs:EPSG:4326", true},
        {"http://www.opengis.net/def/crs/EPSG/0/4326", true},
        {"EPSG:4326", false},
        {"http://www.opengis.net/gml/srs/epsg.xml#4326", false},
        {"urn:ogc:def:crs:OGC:1.3:CRS84", false},
        {"urn:ogc:def:crs:EPSG::3826", false},
        {"http://www.opengis.net/def/crs/EPSG/0/3828", false},
        {"urn:ogc:def:crs:EPSG::900913", false},
        {"urn:ogc:def:crs:EPSG::99999", false},  // not in the registry: kept as it stands
        {"", false},
    };
    for (const auto& [name, latitudeFirst] : rows) EXPECT_EQ(GmlReader::isLatitudeFirst(name), latitudeFirst) << name;
}

// The first srsName met sets the code for the whole result, and later ones are compared by code
// rather than by spelling. That is why the epsg.xml#3826 form raises nothing.
TEST(GmlReaderTest, TheDeclaredReferenceSystemIsReported) {
    const GmlResult mixed = GmlReader::read(collection(
        member("<gml:Point srsName='EPSG:3826'><gml:pos>1 2</gml:pos></gml:Point>") +
        member("<gml:Point srsName='http://www.opengis.net/gml/srs/epsg.xml#3826'><gml:pos>1 2</gml:pos></gml:Point>") +
        member("<gml:Point srsName='EPSG:3828'><gml:pos>1 2</gml:pos></gml:Point>")));
    EXPECT_EQ(mixed.srsCode, "EPSG:3826");
    // The geometry with the differing system is still read, without conversion; the entry in
    // skipped reports only the conflict.
    EXPECT_EQ(mixed.vqbPoint->geomCount, 3);
    // The count is asserted first because the next line takes entry 0.
    ASSERT_EQ(mixed.skipped.count(), 1u);  // the third differs; the second is the same system
    EXPECT_NE(mixed.skipped.list()[0].message.find("EPSG:3828"), std::string::npos);
}

// The last function is a place for further checks on each result. It is empty, so only the checks
// that expectDamageSurvived makes for itself apply here.
TEST(GmlReaderTest, DamagedFixturesNeverThrowAndLeaveConsistentBuffers) {
    xmltest::expectDamageSurvived(
        {"gml_admin_212.gml", "gml_multi_311.gml", "gml_lines3d_311.gml"},
        [](const std::string& text) { return GmlReader::read(text); }, [](const GmlResult&) {});
}

// Spellings are reduced to one "EPSG:" code. Letter case does not matter, the version in
// EPSG:6.6:3826 is dropped, and the two CRS84 names become EPSG:4326, since they differ from it
// only in axis order, which isLatitudeFirst handles separately.
TEST(GmlReaderTest, SrsNamesToEngineCodes) {
    const std::pair<const char*, const char*> rows[] = {
        {"EPSG:3826", "EPSG:3826"},
        {"epsg:4326", "EPSG:4326"},
        {"urn:ogc:def:crs:EPSG::3826", "EPSG:3826"},
        {"urn:ogc:def:crs:EPSG:6.6:3826", "EPSG:3826"},
        {"urn:x-ogc:def:crs:EPSG:3826", "EPSG:3826"},
        {"http://www.opengis.net/gml/srs/epsg.xml#900913", "EPSG:900913"},
        {"http://www.opengis.net/def/crs/EPSG/0/3857", "EPSG:3857"},
        {"urn:ogc:def:crs:OGC:1.3:CRS84", "EPSG:4326"},
        {"CRS:84", "EPSG:4326"},
        {"EPSG:", ""},
        {"EPSG:12a", ""},
        {"EPSG:99999999999", ""},
        {"PLANE", ""},
        {"", ""},
    };
    for (const auto& [name, code] : rows) EXPECT_EQ(GmlReader::srsCodeOf(name), code) << name;
}

}  // namespace
}  // namespace vqmap

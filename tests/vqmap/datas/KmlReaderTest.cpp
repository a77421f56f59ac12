/*
 * Checks that KML input, from fixtures or from text built in a test, becomes geometry buffers,
 * attribute rows and styles that agree with each other. Points, lines and faces each have their
 * own buffer, row list and style list, so within a kind one index picks the geometry, its
 * attributes and its style. Shared styles are looked up by their id with a leading "#", and the
 * colour rows cover the conversion those styles depend on. Fixture counts and extents are compared
 * with figures from ogrinfo, while damaged input must still leave lists of equal length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlReaderTestSupport.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"
#include "vqmap/datas/parsers/KmlStyleReader.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace vqmap {
namespace {

using xmltest::FixtureRow;
using xmltest::Shape;
using xmltest::shapeOf;
using xmltest::textAt;

std::string placemarks(const std::string& body) {
    return "<kml xmlns='http://www.opengis.net/kml/2.2'><Document>" + body + "</Document></kml>";
}

TEST(KmlReaderTest, FixturesFromOgr2ogrReadAsOgrinfoReportsThem) {
    // The first three groups are points, lines and faces, each given as geometries, faces, lines
    // or rings, and nodes; {} is a kind with no geometry. The last group is the extent as west,
    // south, east, north. In kml_multi.kml, {1, 3, 4, 74} is one geometry of three polygons with
    // four rings, so one ring is a hole, and 74 nodes.
    const FixtureRow rows[] = {
        {"kml_places.kml", {26, 0, 0, 26}, {}, {}, {121.00778, 24.68917, 121.84424, 25.29035}},
        {"kml_lines.kml", {}, {8, 0, 8, 63}, {}, {121.0, 24.6, 121.97233, 25.20585}},
        // Eight polygons, New Taipei City's with one hole: 151 nodes in 9 rings.
        {"kml_admin.kml", {}, {}, {8, 8, 9, 151}, {121.0, 24.6, 122.00538, 25.28742}},
        // Points by kind (1, 6 and 19), two multi-lines of three parts, one multi-polygon of three.
        {"kml_multi.kml", {3, 0, 0, 26}, {2, 0, 6, 52}, {1, 3, 4, 74}, {121.0, 24.6, 122.00538, 25.29035}},
        {"kml_styled.kml", {2, 0, 0, 2}, {1, 0, 1, 12}, {2, 2, 2, 20}, {121.29043, 24.88373, 121.77482, 25.20585}},
    };
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.file);
        const KmlResult result = KmlReader::readFile(xmltest::fixture(row.file));
        // A fatal check inside a helper only leaves the helper, so the macro is needed to end the
        // test here as well.
        ASSERT_NO_FATAL_FAILURE(xmltest::expectAsOgrinfo(result, row));
        EXPECT_EQ(result.srsCode, "EPSG:4326");
    }
}

TEST(KmlReaderTest, PlacemarkNamesAndDescriptionsKeepTheirCjkText) {
    const KmlResult places = KmlReader::readFile(xmltest::fixture("kml_places.kml"));
    ASSERT_EQ(places.dataPoint.size(), 26u);
    EXPECT_EQ(textAt(places.dataPoint[0], "name"), "台北市");
    EXPECT_EQ(textAt(places.dataPoint[0], "description"), "capital");
    EXPECT_DOUBLE_EQ(places.vqbPoint->srcXs.get(0), 121.52639);  // ogrinfo: POINT Z (121.52639 25.05306 0)
    EXPECT_DOUBLE_EQ(places.vqbPoint->srcYs.get(0), 25.05306);

    const KmlResult admin = KmlReader::readFile(xmltest::fixture("kml_admin.kml"));
    ASSERT_EQ(admin.dataFace.size(), 8u);
    EXPECT_EQ(textAt(admin.dataFace[5], "name"), "新北市");
    EXPECT_EQ(textAt(admin.dataFace[5], "description"), "TW-NWT");  // ogrinfo: Description = TW-NWT
    const auto newTaipei = std::dynamic_pointer_cast<MultiPolygon>(admin.vqbFace->getGeometryAt(5));
    ASSERT_NE(newTaipei, nullptr);
    ASSERT_EQ(newTaipei->getCount(), 1u);
    EXPECT_EQ(newTaipei->getPolygon(0)->exteriorRing->getNodeCount(), 42u);  // ogrinfo: 42 points, 1 inner ring (12)
    ASSERT_EQ(newTaipei->getPolygon(0)->interiorRings.size(), 1u);
    EXPECT_EQ(newTaipei->getPolygon(0)->interiorRings[0]->getNodeCount(), 12u);
}

TEST(KmlReaderTest, SharedStylesAndStyleMapsResolvePerGeometry) {
    const KmlResult result = KmlReader::readFile(xmltest::fixture("kml_styled.kml"));
    ASSERT_TRUE(result.ok());
    // Five styles and one style map: #areaMap has an entry of its own although it leads to an
    // existing style.
    ASSERT_EQ(result.styles.size(), 6u);
    const KmlStyle& capital = *result.styles.at("#capital");
    EXPECT_EQ(capital.iconHref, "capital.png");
    EXPECT_EQ(capital.lineColor, 0);  // IconStyle's colour is not a line or fill colour
    EXPECT_EQ(capital.lineWidth, 1);
    EXPECT_EQ(capital.fillAlpha, 1);
    const KmlStyle& town = *result.styles.at("#town");
    EXPECT_EQ(town.iconHref, "town.png");
    EXPECT_EQ(town.lineColor, 0);  // a LabelStyle colour is not looked at
    const KmlStyle& border = *result.styles.at("#border");
    EXPECT_EQ(border.lineColor, 0xFF0000);
    EXPECT_EQ(border.lineWidth, 2.5);
    // KML writes a colour as alpha, blue, green, red, so the colour bytes turn round on the way to
    // 0xRRGGBB. An alpha of 7f is 127, which gives 127 / 255.
    const KmlStyle& area = *result.styles.at("#area");
    EXPECT_EQ(area.lineColor, 0x206EC7);
    EXPECT_EQ(area.lineWidth, 1.5);
    EXPECT_EQ(area.fillColor, 0xC76E20);
    EXPECT_DOUBLE_EQ(area.fillAlpha, 127.0 / 255.0);
    const KmlStyle& highlight = *result.styles.at("#areaHi");
    EXPECT_EQ(highlight.lineColor, 0);  // outline 0
    EXPECT_EQ(highlight.lineWidth, 0);
    EXPECT_EQ(result.styles.at("#areaMap"), result.styles.at("#area"));  // the map's "normal" style

    ASSERT_EQ(result.stylePoint.size(), 2u);
    EXPECT_EQ(result.stylePoint[0], result.styles.at("#capital"));
    EXPECT_EQ(result.stylePoint[1], result.styles.at("#town"));
    ASSERT_EQ(result.styleLine.size(), 1u);
    EXPECT_EQ(result.styleLine[0], result.styles.at("#border"));
    ASSERT_EQ(result.styleFace.size(), 2u);
    // #areaMap and #area hold the same pointer, so this passes whichever of the two the placemark
    // refers to.
    EXPECT_EQ(result.styleFace[1], result.styles.at("#area"));
}

TEST(KmlReaderTest, StyleRulesOfColoursFillOutlineAndRepeatedIds) {
    const KmlResult result = KmlReader::read(placemarks(
        "<Style id='poly'><PolyStyle><color>7f0000ff</color></PolyStyle></Style>"
        "<Style id='line'><LineStyle><color>7f0000ff</color></LineStyle></Style>"
        "<Style id='plain'/><Style><LineStyle><width>9</width></LineStyle></Style><Style id=''/>"
        "<Style id='base'><color>ff00ff00</color></Style>"
        "<Style id='nofill'><PolyStyle><color>ff0000ff</color><fill>0</fill><outline> 0 </outline></PolyStyle></Style>"
        "<Style id='twice'><LineStyle><width>2</width></LineStyle></Style>"
        "<Style id='twice'><LineStyle><width>3</width></LineStyle></Style>"
        "<Style id='badwidth'><LineStyle><width>wide</width></LineStyle></Style>"
        "<Style id='empty'><color/><LineStyle><color></color><width/></LineStyle><IconStyle><Icon><href/></Icon>"
        "</IconStyle></Style>"
        "<Style id='big'><IconStyle><scale>2.5</scale></IconStyle></Style>"
        "<Style id='badscale'><IconStyle><scale>huge</scale></IconStyle></Style>"));
    ASSERT_TRUE(result.ok());
    // Thirteen Style elements come in: two have no usable id and the two called "twice" share one
    // entry, which leaves ten.
    EXPECT_EQ(result.styles.size(), 10u);  // styles without an id, or with an empty one, are skipped
    EXPECT_EQ(result.styles.at("#poly")->fillColor, 0xFF0000);
    EXPECT_DOUBLE_EQ(result.styles.at("#poly")->fillAlpha, 127.0 / 255.0);
    EXPECT_EQ(result.styles.at("#line")->lineColor, 0xFF0000);
    EXPECT_EQ(result.styles.at("#line")->fillAlpha, 1);  // a line colour's alpha is dropped
    const KmlStyle& plain = *result.styles.at("#plain");
    EXPECT_EQ(plain.lineColor, 0);
    EXPECT_EQ(plain.fillColor, 0);
    EXPECT_EQ(plain.lineWidth, 1);
    EXPECT_EQ(plain.fillAlpha, 1);
    EXPECT_EQ(plain.iconHref, "");
    // A colour placed directly in Style serves both line and fill; ff00ff00 has blue 00, green ff
    // and red 00.
    EXPECT_EQ(result.styles.at("#base")->lineColor, 0x00FF00);
    EXPECT_EQ(result.styles.at("#base")->fillColor, 0x00FF00);
    // fill 0 clears the fill's colour and alpha although an opaque red was given, and outline 0
    // clears the line's colour and width. The spaces around that second 0 do not matter.
    const KmlStyle& nofill = *result.styles.at("#nofill");
    EXPECT_EQ(nofill.fillColor, 0);
    EXPECT_EQ(nofill.fillAlpha, 0);
    EXPECT_EQ(nofill.lineColor, 0);
    EXPECT_EQ(nofill.lineWidth, 0);
    // For a repeated id the later element wins, 3 over 2.
    EXPECT_EQ(result.styles.at("#twice")->lineWidth, 3);
    EXPECT_EQ(result.styles.at("#badwidth")->lineWidth, 1);
    EXPECT_EQ(result.styles.at("#empty")->lineWidth, 1);
    EXPECT_EQ(result.styles.at("#empty")->lineColor, 0);
    EXPECT_EQ(result.styles.at("#big")->iconScale, 2.5);
    EXPECT_EQ(result.styles.at("#badscale")->iconScale, 1);
    EXPECT_EQ(plain.iconScale, 1);
    // Empty colours and the empty href fall back without an entry here, unlike the empty width.
    // Entries stand in document order, so the scale comes last.
    ASSERT_EQ(result.skipped.count(), 3u);  // "wide", the empty width and "huge", each named
    EXPECT_NE(result.skipped.list()[0].message.find("\"wide\""), std::string::npos);
    EXPECT_NE(result.skipped.list()[2].message.find("IconStyle scale \"huge\""), std::string::npos);
}

TEST(KmlReaderTest, DamagedFixturesNeverThrowAndLeaveConsistentBuffers) {
    xmltest::expectDamageSurvived(
        {"kml_admin.kml", "kml_multi.kml", "kml_styled.kml"},
        [](const std::string& text) { return KmlReader::read(text); },
        [](const KmlResult& result) {
            // The lambda returns nothing because a fatal gtest check may only be used in a void
            // function. A style is found by the index of its data row, so both lists need the same
            // length whatever the input.
            ASSERT_EQ(result.stylePoint.size(), result.dataPoint.size());
            ASSERT_EQ(result.styleFace.size(), result.dataFace.size());
        });
}

TEST(KmlReaderTest, ColourTextsToRgbAndAlpha) {
    struct Row {
        const char* text;
        std::int32_t rgb;
        double alpha;
    };
    // In "7f0000f" the alpha 7f is followed by blue 00, green 00 and red f; joined as red, green,
    // blue this reads f0000, which is 0x0F0000. Alpha comes from the first two characters alone
    // and is 1 when they are absent or not hexadecimal.
    const Row rows[] = {
        {"7f0000ff", 0xFF0000, 127.0 / 255.0},
        {"ff206ec7", 0xC76E20, 1.0},
        {"7f0000f", 0x0F0000, 127.0 / 255.0},  // a missing character shortens the number
        {"00ff", 0xFF, 0.0},                   // only characters 2-3 there
        {"", 0, 1.0},
        {"zz0000ff", 0xFF0000, 1.0},
        {"80zz00ff", 0xFF00, 128.0 / 255.0},  // reading stops at the first non-digit: "ff" "00" "zz"
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(KmlStyleReader::KMLColorsToRGB(row.text), row.rgb);
        EXPECT_DOUBLE_EQ(KmlStyleReader::KMLColorsToAlpha(row.text), row.alpha);
    }
}

TEST(KmlReaderTest, AStyleWithoutIconMakesASymbolThatLoadsNothing) {
    KmlStyle plain;
    plain.lineColor = 0x123456;
    const auto style = plain.toStyle();
    EXPECT_EQ(style->lineColor, 0x123456);
    EXPECT_EQ(style->lineWidth, 1);
    EXPECT_EQ(style->fillAlpha, 1);
    ASSERT_NE(style->symbol, nullptr);
    EXPECT_EQ(style->symbol->getLoader(), nullptr);
    KmlStyle withIcon;
    // An icon path is enough to get a loader; the test does not ask it to load, so no image is
    // needed.
    withIcon.iconHref = xmltest::fixture("missing-icon.png");
    EXPECT_NE(withIcon.toStyle()->symbol->getLoader(), nullptr);
}

}  // namespace
}  // namespace vqmap

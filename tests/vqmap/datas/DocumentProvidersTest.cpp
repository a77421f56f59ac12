/*
 * Reads small KML, GML and GeoJSON texts through their providers and checks how one text is split
 * up and what its features carry. create() turns a text into one provider for each kind of
 * geometry found, polygons before lines before points, and each provider is then opened in a
 * target system before its features are asked for. The static getFeatures() does both steps in one
 * call. Texts that cannot be read give empty lists instead of exceptions, with the reason in the
 * optional error argument of create().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/GeoJsonProvider.hpp"
#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

// One placemark of each kind, in the order point, line, polygon. The providers come in the
// opposite order, so a test can tell sorting by kind from the order of the text.
const std::string kMixedKml =
    "<kml><Document>"
    "<Placemark><name>P</name><Point><coordinates>121.5,25.05</coordinates></Point></Placemark>"
    "<Placemark><name>L</name><LineString><coordinates>121.5,25 121.6,25.1</coordinates></LineString></Placemark>"
    "<Placemark><name>A</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
    "121.5,25 121.6,25 121.6,25.1 121.5,25</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>"
    "</Document></kml>";

TEST(KmlProvider, OneProviderPerKindPolygonsFirstAndOnlyForKindsPresent) {
    const auto providers = KmlProvider::create(kMixedKml);
    ASSERT_EQ(providers.size(), 3u);
    EXPECT_EQ(providers[0]->getReadBuffer().type, VQBType::POLYGON);
    EXPECT_EQ(providers[1]->getReadBuffer().type, VQBType::POLYLINE);
    EXPECT_EQ(providers[2]->getReadBuffer().type, VQBType::POINT);
    // The text names no reference system; KML coordinates are taken as EPSG:4326.
    EXPECT_EQ(providers[0]->getSrcProj(), "EPSG:4326");

    const std::string twoLines =
        "<kml><Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"
        "<Placemark><LineString><coordinates>5,6 7,8</coordinates></LineString></Placemark></kml>";
    const auto lines = KmlProvider::create(twoLines);
    // Providers go by kind and not by placemark, so both lines are features of a single one.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0]->open("EPSG:4326"));
    EXPECT_EQ(lines[0]->getFeatureCount(), 2);
}

TEST(KmlProvider, OpensAgainInAnotherSystemFromTheBufferAsRead) {
    const auto providers = KmlProvider::create(kMixedKml);
    KmlProvider& point = *providers[2];
    ASSERT_TRUE(point.open("EPSG:900913"));
    // 121.5° east in Web Mercator metres: 6378137 × 121.5 × π / 180 = 13525318.1314.
    EXPECT_NEAR(point.getFeatureAt(0)->getGeometry()->getExtent().minX, 13525318.1314, 1e-3);
    // Closing drops the metres but keeps the buffer as read, so the next open() starts from 121.5
    // degrees again. A provider that converted its only buffer in place would have nothing to
    // start from.
    point.close();
    ASSERT_TRUE(point.open("EPSG:4326"));
    EXPECT_NEAR(point.getFeatureAt(0)->getGeometry()->getExtent().minX, 121.5, 1e-12);
    EXPECT_EQ(*point.getAttributeAt(0)->getValue("name")->asText(), "P");
}

TEST(KmlProvider, FeaturesOfATextComeKindByKindAndBadTextsGiveNone) {
    const auto features = KmlProvider::getFeatures(kMixedKml, "EPSG:4326");
    // The features follow the order of the providers, so A (polygon) comes first and P (point)
    // last, though the text has them the other way round.
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(*features[0]->getAttributes()->getValue("name")->asText(), "A");
    EXPECT_EQ(*features[2]->getAttributes()->getValue("name")->asText(), "P");

    std::string error;
    // A text that breaks off gives no providers and a reason in error. getFeatures() below is
    // given no such argument and shows a bad text only by its empty list.
    EXPECT_TRUE(KmlProvider::create("<kml><Placemark>", &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(KmlProvider::getFeatures("not xml at all", "EPSG:4326").empty());
}

TEST(GmlProvider, ReadsInTheCallersSystem) {
    // Nothing in this text names a system, so the second argument of getFeatures() decides what
    // its numbers mean: metres of EPSG:3826.
    const std::string gml =
        "<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' xmlns:gml='http://www.opengis.net/gml'>"
        "<gml:featureMember><ms:site xmlns:ms='urn:ms'><ms:name>101</ms:name><ms:geom><gml:Point>"
        "<gml:coordinates>306000,2770000</gml:coordinates></gml:Point></ms:geom></ms:site></gml:featureMember>"
        "</wfs:FeatureCollection>";
    const auto features = GmlProvider::getFeatures(gml, "EPSG:3826", "EPSG:4326");
    ASSERT_EQ(features.size(), 1u);
    // cs2cs -f %.5f EPSG:3826 EPSG:4326 <<< "306000 2770000"  →  25.03709 121.55495
    const Extent box = features[0]->getGeometry()->getExtent();
    // cs2cs prints the latitude first, while the box has the longitude as its x; the two figures
    // therefore change places here.
    EXPECT_NEAR(box.minX, 121.55495, 1e-5);
    EXPECT_NEAR(box.minY, 25.03709, 1e-5);
    EXPECT_TRUE(GmlProvider::create("<gml:x", "EPSG:3826").empty());
}

// A feature's "id" reaches every Feature made of it, listed, queried or counted; features the
// reader skipped are the first provider's warnings, with their byte.
TEST(GeoJsonProvider, FeaturesCarryTheirIdsAndSkippedOnesAreWarnings) {
    // A-1 holds a polygon and a point and so feeds both providers, the position of "bad" has a
    // single number, and the last id is a number instead of a text.
    const std::string text = R"({"type":"FeatureCollection","features":[
{"type":"Feature","id":"A-1","properties":{"name":"A"},"geometry":{"type":"GeometryCollection","geometries":[
  {"type":"Polygon","coordinates":[[[121.5,25],[121.6,25],[121.6,25.1],[121.5,25]]]},
  {"type":"Point","coordinates":[121.55,25.02]}]}},
{"type":"Feature","properties":{"name":"bad"},"geometry":{"type":"Point","coordinates":[1]}},
{"type":"Feature","id":7,"properties":{"name":"P"},"geometry":{"type":"Point","coordinates":[121.5,25.05]}}]})";
    std::string error;
    const auto providers = GeoJsonProvider::create(text, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(providers.size(), 2u);
    GeoJsonProvider& area = *providers[0];
    GeoJsonProvider& points = *providers[1];
    EXPECT_EQ(area.getSrcProj(), "EPSG:4326");
    ASSERT_EQ(area.getWarnings().size(), 1u);
    EXPECT_EQ(area.getWarnings()[0].rfind("byte ", 0), 0u) << area.getWarnings()[0];
    // Features are counted from 0, so the second of the text is Feature 1.
    EXPECT_NE(area.getWarnings()[0].find("Feature 1 \"bad\" skipped: "), std::string::npos);
    ASSERT_TRUE(area.open("EPSG:4326"));
    std::vector<std::shared_ptr<Feature>> found;
    // The point is 0.08 east and 0.03 north of the corner (121.5, 25). The slanted side runs where
    // both are equal, so the point lies below it, inside the triangle.
    area.queryByPoint(found, Coord{121.58, 25.03});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getId(), "A-1");
    ASSERT_TRUE(points.open("EPSG:4326"));
    // Point 0 is the one inside the collection of A-1. Point 1 has the numeric id 7, which is
    // given as the text "7".
    EXPECT_EQ(points.getFeatureAt(0)->getId(), "A-1");
    EXPECT_EQ(points.getFeatureAt(1)->getId(), "7");
    // This compares pointers: the polygon and the point of A-1 share one table, so a change made
    // through one shows in the other.
    EXPECT_EQ(points.getFeatureAt(0)->getAttributes(), area.getFeatureAt(0)->getAttributes());

    EXPECT_TRUE(GeoJsonProvider::create("{", &error).empty());
    // The offset is the number of bytes read, here the single brace after which the text ends.
    EXPECT_EQ(error.rfind("byte 1: not JSON", 0), 0u) << error;
}

}  // namespace
}  // namespace vqmap

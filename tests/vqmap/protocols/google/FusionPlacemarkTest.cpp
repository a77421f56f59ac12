/*
 * Checks how FusionPlacemark::read turns the KML text of one table cell into a geometry. Readable
 * cells are compared through their WKT, which shows the chosen kind, the node order and the
 * numbers in one string. Another test checks the conversion from degrees into a map code, and a
 * last table lists cells that must give a null pointer. Together they fix the rule that one
 * unreadable element refuses the whole cell.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/protocols/google/FusionPlacemark.hpp"

namespace vqmap {
namespace {

// Three distinct corners, with the first repeated to close the ring. It is a plain pointer, so
// rows that join it to other text wrap the first operand in std::string.
const char* const kSquare =
    "<Polygon><outerBoundaryIs><LinearRing><coordinates>121,25 122,25 122,26 121,25"
    "</coordinates></LinearRing></outerBoundaryIs></Polygon>";

// The kind decides, not the position in the cell: with a point, a line and a polygon present, the
// polygon is returned and the others are left out.
TEST(FusionPlacemarkTest, EachKindReadsAndPolygonsComeBeforeLinesBeforePoints) {
    struct Row {
        const char* name;
        std::string cell;
        const char* wkt;
    };
    const Row rows[] = {
        {"point, altitude dropped", "<Point><coordinates>121.5,25.05,12</coordinates></Point>", "POINT (121.5 25.05)"},
        {"blanks around commas and between tuples",
         "<LineString><coordinates>\n\t121 , 25\n 121.5,\t25.5 </coordinates></LineString>",
         "LINESTRING (121 25, 121.5 25.5)"},
        {"polygon with a hole",
         "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 10,0 10,10 0,10 0,0</coordinates></LinearRing>"
         "</outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>2,2 4,2 4,4 2,2</coordinates></LinearRing>"
         "</innerBoundaryIs></Polygon>",
         "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 2))"},
        {"a polygon after a point wins", std::string("<Point><coordinates>1,2</coordinates></Point>") + kSquare,
         "POLYGON ((121 25, 122 25, 122 26, 121 25))"},
        {"multi-geometry: its lines before its point",
         "<MultiGeometry><Point><coordinates>1,2</coordinates></Point><LineString><coordinates>0,0 1,1"
         "</coordinates></LineString><LineString><coordinates>2,2 3,3</coordinates></LineString></MultiGeometry>",
         "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))"},
        {"multi-geometry of two polygons", std::string("<MultiGeometry>") + kSquare + kSquare + "</MultiGeometry>",
         "MULTIPOLYGON (((121 25, 122 25, 122 26, 121 25)), ((121 25, 122 25, 122 26, 121 25)))"},
        {"multi-geometry of one polygon is that polygon", std::string("<MultiGeometry>") + kSquare + "</MultiGeometry>",
         "POLYGON ((121 25, 122 25, 122 26, 121 25))"},
        {"multi-geometry: its polygon before its lines before its point",
         std::string("<MultiGeometry><Point><coordinates>1,2</coordinates></Point><LineString><coordinates>0,0 1,1"
                     "</coordinates></LineString>") +
             kSquare + "</MultiGeometry>",
         "POLYGON ((121 25, 122 25, 122 26, 121 25))"},
    };
    for (const Row& row : rows) {
        // With EPSG:4326 the coordinates stay in degrees, so the WKT repeats the numbers of the
        // cell.
        const std::shared_ptr<Geometry> geometry = FusionPlacemark::read(row.cell, "EPSG:4326");
        // Stops the test on a null result, since the next line dereferences it.
        ASSERT_TRUE(geometry) << row.name;
        EXPECT_EQ(geometry->getWKT(), row.wkt) << row.name;
    }
}

TEST(FusionPlacemarkTest, CoordinatesAreConvertedFromWgs84IntoTheMapsCode) {
    // echo "121.5 25.05" | cs2cs -f %.9f +proj=longlat +datum=WGS84 +to +proj=merc +a=6378137
    //   +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs
    const auto point = std::dynamic_pointer_cast<GeoPoint>(
        FusionPlacemark::read("<Point><coordinates>121.5,25.05</coordinates></Point>", "EPSG:900913"));
    // The cast gives null both when nothing was read and when another kind was, so this one check
    // covers the two cases.
    ASSERT_TRUE(point);
    // On a sphere of radius 6378137, x is the longitude in radians times the radius: 121.5 × π /
    // 180 × 6378137 ≈ 13525318.13. The tolerance is in metres.
    EXPECT_NEAR(point->getCentroid().x, 13525318.131382739, 1e-6);
    EXPECT_NEAR(point->getCentroid().y, 2881887.248430939, 1e-6);
    // An unknown code is not an error: the geometry is still returned, so a caller cannot tell
    // from a non-null result that a conversion took place.
    const auto unknown = FusionPlacemark::read("<Point><coordinates>121.5,25.05</coordinates></Point>", "EPSG:9");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->getWKT(), "POINT (121.5 25.05)") << "an unknown code leaves degrees";
}

// Refusal is a null pointer, without an exception and without a partial geometry.
TEST(FusionPlacemarkTest, CellsWithoutAReadableGeometryGiveNone) {
    struct Row {
        const char* name;
        const char* cell;
    };
    // Some rows look readable at first sight. "nan" and "inf" are accepted by common number
    // parsers such as strtod, yet are refused as coordinates. The second-placemark text balances
    // when it is set inside a Placemark element, and still gives nothing. In the row with an empty
    // Polygon the line after it is sound, but there is no falling back to it; likewise a bad hole
    // costs the whole polygon and a short line the whole MultiGeometry.
    const Row rows[] = {
        {"empty", ""},
        {"plain text", "121.5,25.05"},
        {"not XML", "<Point><coordinates>1,2</coordinates>"},
        {"a second placemark", "<Point><coordinates>1,2</coordinates></Point></Placemark><Placemark>"},
        {"point of two tuples", "<Point><coordinates>1,2 3,4</coordinates></Point>"},
        {"point without coordinates", "<Point/>"},
        {"one value", "<Point><coordinates>121.5</coordinates></Point>"},
        {"four values", "<Point><coordinates>1,2,3,4</coordinates></Point>"},
        {"letters", "<Point><coordinates>a,b</coordinates></Point>"},
        {"not a number", "<Point><coordinates>nan,1</coordinates></Point>"},
        {"infinite", "<Point><coordinates>inf,1</coordinates></Point>"},
        {"trailing comma", "<Point><coordinates>1,2,</coordinates></Point>"},
        {"line of one node", "<LineString><coordinates>1,2</coordinates></LineString>"},
        {"ring of two nodes",
         "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,1</coordinates></LinearRing></outerBoundaryIs>"
         "</Polygon>"},
        {"polygon without an outer ring", "<Polygon><innerBoundaryIs/></Polygon>"},
        {"bad hole",
         "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1</coordinates></LinearRing>"
         "</outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>x</coordinates></LinearRing>"
         "</innerBoundaryIs></Polygon>"},
        {"a prefixed name is another element", "<kml:Point><coordinates>1,2</coordinates></kml:Point>"},
        {"an unreadable element refuses the cell",
         "<Polygon/><LineString><coordinates>0,0 1,1</coordinates></LineString>"},
        {"a short element inside a multi-geometry",
         "<MultiGeometry><LineString><coordinates>0,0 1,1</coordinates></LineString><LineString><coordinates>2,2"
         "</coordinates></LineString></MultiGeometry>"},
        {"a multi-point member of two tuples",
         "<MultiGeometry><Point><coordinates>1,2</coordinates></Point><Point><coordinates>1,2 3,4</coordinates>"
         "</Point></MultiGeometry>"},
    };
    // Uses EPSG:4326 again, so a refusal comes from reading the cell and not from a conversion.
    for (const Row& row : rows) EXPECT_FALSE(FusionPlacemark::read(row.cell, "EPSG:4326")) << row.name;
}

}  // namespace
}  // namespace vqmap

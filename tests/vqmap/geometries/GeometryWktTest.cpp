// Well-known text of every geometry class, and the well-known binary that none supplies.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryCollection.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"

namespace vqmap {
namespace {

// Takes a braced list, so the rows can write vertices as plain numbers, one list for x and one for
// y.
TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

// Pairs the two lists by index: ring({0, 1, 0}, {0, 0, 0}) has the vertices (0, 0), (1, 0) and (0,
// 0).
std::shared_ptr<LinearRing> ring(std::initializer_list<double> xs, std::initializer_list<double> ys) {
    return std::make_shared<LinearRing>(arr(xs), arr(ys));
}

TEST(GeometryWkt, EveryClassWritesItsText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto point = std::make_shared<GeoPoint>(Coord{121.5, 25.04});
    // The value 1e-7 pins the number format: an exponent without padding, where printf's %g would
    // give 1e-07. Whole values such as -2 carry no decimal point.
    auto line = std::make_shared<LineString>(arr({0, 1.5}), arr({-2, 1e-7}));
    // The exterior runs clockwise and the triangular hole anticlockwise. The expected text keeps
    // both in the order given, so a writer that reoriented or re-closed rings would fail here.
    auto polygon = std::make_shared<Polygon>(ring({0, 0, 4, 4, 0}, {0, 4, 4, 0, 0}),
                                             std::vector{ring({1, 2, 2, 1}, {1, 1, 2, 1})});
    struct Row {
        const char* name;
        std::shared_ptr<Geometry> geometry;
        std::string wkt;
    };
    // One NaN coordinate is enough to make a point EMPTY, and inside a multipoint such a member
    // keeps its place as a bare EMPTY without parentheses. The envelope's corners (5, 1) and (2,
    // 7) are sorted into minimum (2, 1) and maximum (5, 7), then written as a closed ring from the
    // minimum corner.
    const std::vector<Row> rows{
        {"point", point, "POINT (121.5 25.04)"},
        {"NaN point", std::make_shared<GeoPoint>(Coord{nan, nan}), "POINT EMPTY"},
        {"point with one NaN coordinate", std::make_shared<GeoPoint>(Coord{1, nan}), "POINT EMPTY"},
        {"multipoint with a NaN member",
         std::make_shared<MultiPoint>(std::vector{point, std::make_shared<GeoPoint>(Coord{nan, 2})}),
         "MULTIPOINT ((121.5 25.04), EMPTY)"},
        {"line string", line, "LINESTRING (0 -2, 1.5 1e-7)"},
        {"empty line string", std::make_shared<LineString>(), "LINESTRING EMPTY"},
        {"linear ring", ring({0, 1, 0}, {0, 0, 0}), "LINEARRING (0 0, 1 0, 0 0)"},
        {"polygon with a hole", polygon, "POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0), (1 1, 2 1, 2 2, 1 1))"},
        {"empty polygon", std::make_shared<Polygon>(), "POLYGON EMPTY"},
        {"multipoint", std::make_shared<MultiPoint>(std::vector{point, std::make_shared<GeoPoint>(Coord{0, 0})}),
         "MULTIPOINT ((121.5 25.04), (0 0))"},
        {"multilinestring", std::make_shared<MultiLineString>(std::vector{line}), "MULTILINESTRING ((0 -2, 1.5 1e-7))"},
        {"multipolygon", std::make_shared<MultiPolygon>(std::vector{polygon}),
         "MULTIPOLYGON (((0 0, 0 4, 4 4, 4 0, 0 0), (1 1, 2 1, 2 2, 1 1)))"},
        {"empty multipolygon", std::make_shared<MultiPolygon>(), "MULTIPOLYGON EMPTY"},
        {"mixed collection", std::make_shared<GeometryCollection>(std::vector<std::shared_ptr<Geometry>>{point, line}),
         "GEOMETRYCOLLECTION (POINT (121.5 25.04), LINESTRING (0 -2, 1.5 1e-7))"},
        {"envelope as its ring", std::make_shared<Envelope>(Coord{5, 1}, Coord{2, 7}),
         "POLYGON ((2 1, 5 1, 5 7, 2 7, 2 1))"},
    };
    // EXPECT lets the loop go on after a mismatch, and the row's name tells which geometry failed.
    for (const auto& row : rows) EXPECT_EQ(row.geometry->getWKT(), row.wkt) << row.name;
}

TEST(GeometryWkt, WellKnownBinaryIsRefusedWithTheAbstractMethodMessage) {
    const GeoPoint point(Coord{1, 2});
    try {
        (void)point.getWKB();
        // Reached only if getWKB returns. FAIL records the failure and leaves the test without
        // throwing, so the handler below cannot swallow it.
        FAIL() << "getWKB returned";
    } catch (const std::logic_error& e) {
        // Compares the characters, since EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(e.what(), "Abstract method not implemented by subclass.");
    }
}

}  // namespace
}  // namespace vqmap

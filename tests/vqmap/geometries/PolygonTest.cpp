#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vqmap/geometries/Polygon.hpp"

namespace vqmap {
namespace {

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

std::shared_ptr<LinearRing> unitSquare() {
    return std::make_shared<LinearRing>(arr({0, 0, 1, 1, 0}), arr({0, 1, 1, 0, 0}));
}

// A centred hole of area 0.25 and perimeter 2.
std::shared_ptr<LinearRing> centredHole() {
    return std::make_shared<LinearRing>(arr({0.25, 0.75, 0.75, 0.25, 0.25}), arr({0.25, 0.25, 0.75, 0.75, 0.25}));
}

// Area of the ring formula over a box of longitudes and latitudes in degrees: only the two
// parallels contribute, R^2 / 2 * dLambda * 2 * (sin phi2 - sin phi1).
double sphereBoxArea(double lon1, double lat1, double lon2, double lat2) {
    const double r = 6378137, d = std::numbers::pi / 180;
    return r * r * (lon2 - lon1) * d * (std::sin(lat2 * d) - std::sin(lat1 * d));
}

TEST(Polygon, PlanarMeasuresSubtractHolesFromTheAreaAndAddThemToTheLength) {
    const Polygon plain(unitSquare());
    EXPECT_DOUBLE_EQ(plain.getPlanarArea(), 1);
    EXPECT_DOUBLE_EQ(plain.getPlanarDistance(), 4);

    const Polygon holed(unitSquare(), {centredHole()});
    EXPECT_DOUBLE_EQ(holed.getPlanarArea(), 0.75);
    EXPECT_DOUBLE_EQ(holed.getPlanarDistance(), 6);
}

TEST(Polygon, GeodesicMeasuresSubtractHolesFromTheAreaAndAddThemToTheLength) {
    const Polygon holed(unitSquare(), {centredHole()});
    EXPECT_NEAR(holed.getGeodesicArea("EPSG:4326"), sphereBoxArea(0, 0, 1, 1) - sphereBoxArea(0.25, 0.25, 0.75, 0.75),
                1e-3);
    // geod +ellps=WGS84 -I, legs of the square 443770.918 m and of the hole
    // 55659.219 + 55287.184 + 55655.009 + 55287.184 m.
    EXPECT_NEAR(holed.getGeodesicDistance("EPSG:4326"), 443770.918 + 221888.596, 0.02);
}

TEST(Polygon, ContainsPointsInTheExteriorAndInNoHole) {
    const Polygon holed(unitSquare(), {centredHole()});
    struct Row {
        const char* name;
        double x, y;
        bool inside;
    };
    const Row rows[] = {
        {"between exterior and hole", 0.1, 0.1, true},
        {"inside the hole", 0.5, 0.5, false},
        {"on the hole's bottom edge (inside the hole)", 0.5, 0.25, false},
        {"on the hole's top edge (outside the hole)", 0.5, 0.75, true},
        {"outside", 1.5, 0.5, false},
    };
    for (const auto& row : rows) EXPECT_EQ(holed.containPoint(row.x, row.y), row.inside) << row.name;
}

TEST(Polygon, NeverMeetsABox) {
    const Polygon plain(unitSquare());
    EXPECT_FALSE(plain.intersectBox(Extent{0, 0, 1, 1}));
    EXPECT_FALSE(plain.intersectBox(Extent{0.4, 0.4, 0.6, 0.6}));
}

TEST(Polygon, IntersectLinesTriesTheExteriorThenEachHole) {
    // A stroke whose line misses every exterior edge but crosses the second ring's top edge
    // (rings are not checked for lying inside the exterior).
    const auto strokeXs = arr({10.5, 10.5}), strokeYs = arr({10.3, 10.7});
    auto farRing = std::make_shared<LinearRing>(arr({10, 10, 11, 11, 10}), arr({10, 11, 11, 10, 10}));
    EXPECT_FALSE(Polygon(unitSquare()).intersectLines(strokeXs, strokeYs));
    EXPECT_TRUE(Polygon(unitSquare(), {farRing}).intersectLines(strokeXs, strokeYs));
}

TEST(Polygon, BoundsCentroidAndBaseComeFromTheExterior) {
    auto exterior = unitSquare();
    Polygon polygon(exterior, {centredHole()});
    EXPECT_EQ(polygon.type, GeometryType::POLYGON);
    EXPECT_EQ(polygon.getExtent(), (Extent{0, 0, 1, 1}));
    EXPECT_EQ(polygon.getCentroid(), (Coord{0.5, 0.5}));
    EXPECT_EQ(polygon.getBase(), (Coord{0, 0}));
    exterior->addNode(Coord{5, 5});
    EXPECT_EQ(polygon.getExtent(), (Extent{0, 0, 1, 1})) << "taken once, at construction";
}

TEST(Polygon, WithoutAnExteriorIsEmptyAndHarmless) {
    const Polygon empty(nullptr, {nullptr});
    EXPECT_TRUE(empty.interiorRings.empty());
    EXPECT_EQ(empty.getPlanarArea(), 0);
    EXPECT_FALSE(empty.containPoint(0, 0));
    EXPECT_TRUE(std::isnan(empty.getBase().x));
}

}  // namespace
}  // namespace vqmap

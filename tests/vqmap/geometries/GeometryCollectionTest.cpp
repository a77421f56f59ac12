/*
 * Checks collections that answer by combining their members: boxes are joined, lengths and areas
 * summed, centroids averaged, and yes-or-no tests passed when a member passes. The point, line and
 * polygon variants share this behaviour and add typed access to members. Empty collections, empty
 * members and null members are covered as well, since they must not disturb the combined result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryCollection.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"

namespace vqmap {
namespace {

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

// The ring starts at the lower left corner and repeats it as the fifth vertex to close the square.
std::shared_ptr<Polygon> square(double x, double y, double size) {
    return std::make_shared<Polygon>(
        std::make_shared<LinearRing>(arr({x, x, x + size, x + size, x}), arr({y, y + size, y + size, y, y})));
}

TEST(GeometryCollection, BoundsCoverEveryMemberAndWidenOnAdd) {
    GeometryCollection collection({std::make_shared<GeoPoint>(Coord{1, 2}), square(3, -1, 2)});
    EXPECT_EQ(collection.type, GeometryType::GEOMATRYCOLLECTION);
    // The point (1, 2) supplies the left and top bounds, the square 3..5 by -1..1 the right and
    // bottom ones.
    EXPECT_EQ(collection.getExtent(), (Extent{1, -1, 5, 2}));
    collection.addGeometry(std::make_shared<GeoPoint>(Coord{-4, 9}));
    EXPECT_EQ(collection.getExtent(), (Extent{-4, -1, 5, 9}));
    EXPECT_EQ(collection.getCount(), 3u);
    EXPECT_EQ(collection.getGeometry(2)->type, GeometryType::GEOPOINT);
    // An index past the end yields null here rather than an exception.
    EXPECT_EQ(collection.getGeometry(3), nullptr);
}

TEST(GeometryCollection, EmptyMembersAddNothingToTheBounds) {
    MultiLineString lines({std::make_shared<LineString>()});
    // The inverted infinite box of an empty line leaves any box it is joined with unchanged, so
    // the later empty member does not alter 1..3 by 2..4.
    EXPECT_EQ(lines.getExtent(), (Extent{INFINITY, INFINITY, -INFINITY, -INFINITY}));
    lines.addLineString(std::make_shared<LineString>(arr({1, 3}), arr({2, 4})));
    lines.addLineString(std::make_shared<LineString>());
    EXPECT_EQ(lines.getExtent(), (Extent{1, 2, 3, 4}));
}

TEST(GeometryCollection, MeasuresAreSumsOfTheMembers) {
    const MultiPolygon polygons({square(0, 0, 1), square(5, 5, 2)});
    // Areas 1 * 1 + 2 * 2 = 5; the perimeters below are 4 + 8 = 12.
    EXPECT_DOUBLE_EQ(polygons.getPlanarArea(), 5);
    EXPECT_DOUBLE_EQ(polygons.getPlanarDistance(), 12);
    EXPECT_DOUBLE_EQ(polygons.getGeodesicArea("EPSG:4326"), polygons.getPolygon(0)->getGeodesicArea("EPSG:4326") +
                                                                polygons.getPolygon(1)->getGeodesicArea("EPSG:4326"));

    const MultiLineString lines({std::make_shared<LineString>(arr({0, 3}), arr({0, 4})),
                                 std::make_shared<LineString>(arr({0, 1}), arr({0, 0}))});
    // The first line is a 3-4-5 diagonal, the second is 1 long.
    EXPECT_DOUBLE_EQ(lines.getPlanarDistance(), 6);
    EXPECT_EQ(lines.getPlanarArea(), 0);
}

TEST(GeometryCollection, CentroidIsTheMeanOfTheMembersCentroids) {
    const MultiPoint points({std::make_shared<GeoPoint>(Coord{0, 0}), std::make_shared<GeoPoint>(Coord{4, 0}),
                             std::make_shared<GeoPoint>(Coord{2, 9})});
    // x is (0 + 4 + 2) / 3 = 2 and y is (0 + 0 + 9) / 3 = 3; members are not weighted by size.
    EXPECT_EQ(points.getCentroid(), (Coord{2, 3}));
    EXPECT_EQ(points.getBase(), (Coord{0, 0})) << "the first member's base";
}

TEST(GeometryCollection, EmptyCollectionHasNoCentroidOrBase) {
    const GeometryCollection empty;
    // NaN compares unequal even to itself, so an equality check on the coordinate could not pass
    // here.
    EXPECT_TRUE(std::isnan(empty.getCentroid().x) && std::isnan(empty.getCentroid().y));
    EXPECT_TRUE(std::isnan(empty.getBase().x) && std::isnan(empty.getBase().y));
    EXPECT_EQ(empty.getPlanarArea(), 0);
    EXPECT_FALSE(empty.containPoint(0, 0));
    EXPECT_FALSE(empty.intersectBox(Extent{-1, -1, 1, 1}));
}

TEST(GeometryCollection, TestsAreTrueWhenAnyMemberIs) {
    const GeometryCollection mixed({square(0, 0, 1), std::make_shared<GeoPoint>(Coord{10, 10}),
                                    std::make_shared<LineString>(arr({20, 20}), arr({-1, 10}))});
    EXPECT_TRUE(mixed.containPoint(0.5, 0.5));
    EXPECT_FALSE(mixed.containPoint(10, 10)) << "a point contains nothing";
    // The square spans 0..1 and the line stands at x = 20, so the point alone can give this match.
    EXPECT_TRUE(mixed.intersectBox(Extent{10, 10, 11, 11})) << "the point on the box corner";
    // This box lies inside the square, the one member near it, and the answer is still false.
    EXPECT_FALSE(mixed.intersectBox(Extent{0.2, 0.2, 0.4, 0.4})) << "polygons never meet boxes";
    EXPECT_TRUE(mixed.intersectLines(arr({0, 1}), arr({5, 5}))) << "only the vertical line at x = 20 crosses y = 5";
    EXPECT_FALSE(mixed.intersectLines(arr({0, 1}), arr({20, 20})));
}

TEST(GeometryCollection, TypedAccessorsGiveNullForAnotherKind) {
    MultiPoint points;
    points.addPoint(std::make_shared<GeoPoint>(Coord{1, 1}));
    // The general add accepts a geometry of another kind, so a typed collection may hold mixed
    // members and callers of getPoint must be ready for null.
    points.addGeometry(square(0, 0, 1));
    EXPECT_EQ(points.type, GeometryType::MULTIPOINT);
    ASSERT_NE(points.getPoint(0), nullptr);
    EXPECT_EQ(points.getPoint(1), nullptr);
    // Null also stands for an index past the end, so it does not tell the two cases apart.
    EXPECT_EQ(points.getPoint(2), nullptr);
    EXPECT_EQ(MultiLineString().type, GeometryType::MULTILINESTRING);
    EXPECT_EQ(MultiPolygon().type, GeometryType::MULTIPOLYGON);
}

TEST(GeometryCollection, NullMembersAreDropped) {
    GeometryCollection collection({nullptr, std::make_shared<GeoPoint>(Coord{1, 1})});
    // Nulls are skipped both in the constructor and on adding, so later loops over the members
    // need not test for them.
    collection.addGeometry(nullptr);
    EXPECT_EQ(collection.getCount(), 1u);
    EXPECT_EQ(collection.getExtent(), (Extent{1, 1, 1, 1}));
}

}  // namespace
}  // namespace vqmap

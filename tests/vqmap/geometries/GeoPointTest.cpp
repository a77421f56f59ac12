/*
 * Checks a point as a geometry whose box has no size: moving the point resets the box, box tests
 * include the edges, and measures are zero.
 */
#include <gtest/gtest.h>

#include "vqmap/geometries/GeoPoint.hpp"

namespace vqmap {
namespace {

TEST(GeoPoint, BoundsAreThePointAndFollowSetCoord) {
    GeoPoint point(Coord{3, 4});
    EXPECT_EQ(point.type, GeometryType::GEOPOINT);
    EXPECT_EQ(point.getExtent(), (Extent{3, 4, 3, 4}));
    point.setCoord(Coord{-1, 2});
    // Widening from (3, 4) would have given -1..3 by 2..4 instead.
    EXPECT_EQ(point.getExtent(), (Extent{-1, 2, -1, 2})) << "collapsed, not widened";
    EXPECT_EQ(point.getCentroid(), (Coord{-1, 2}));
    EXPECT_EQ(point.getBase(), (Coord{-1, 2}));
}

TEST(GeoPoint, MeetsABoxOnItsEdgesAndCorners) {
    const GeoPoint point(Coord{1, 1});
    // The edge rows fix the comparisons as inclusive; a box shrunk to the point itself must still
    // match, while one starting 0.001 further right must not.
    struct Row {
        const char* name;
        Extent box;
        bool meets;
    };
    const Row rows[] = {
        {"inside", Extent{0, 0, 2, 2}, true},
        {"on the left edge", Extent{1, 0, 2, 2}, true},
        {"on the top edge", Extent{0, 0, 2, 1}, true},
        {"on a corner", Extent{1, 1, 2, 2}, true},
        {"a point query at the point", Extent{1, 1, 1, 1}, true},
        {"just outside", Extent{1.001, 0, 2, 2}, false},
    };
    for (const auto& row : rows) EXPECT_EQ(point.intersectBox(row.box), row.meets) << row.name;
}

TEST(GeoPoint, HasNoLengthAreaOrInside) {
    const GeoPoint point(Coord{1, 1});
    EXPECT_EQ(point.getPlanarDistance(), 0);
    EXPECT_EQ(point.getGeodesicArea("EPSG:4326"), 0);
    EXPECT_FALSE(point.containPoint(1, 1));
    // The line from (0, 1) to (2, 1) runs straight through the point, yet a point never reports a
    // crossing.
    EXPECT_FALSE(point.intersectLines(TypedArray<double>::ofArray({0, 2}), TypedArray<double>::ofArray({1, 1})));
}

}  // namespace
}  // namespace vqmap

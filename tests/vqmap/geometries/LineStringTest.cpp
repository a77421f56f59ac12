/*
 * Pins down how line strings and linear rings measure themselves and answer hit tests, and above
 * all which results are stored and which are worked out afresh. Bounds follow construction and
 * addNode but not setNode, and the box test relies on those stored bounds. A ring keeps its planar
 * and geodesic areas from the first request, while its planar length follows later edits. Tests
 * that change vertices therefore depend on the order of calls: a measure has to be requested
 * before the edit to show that it is kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/LinearRing.hpp"

namespace vqmap {
namespace {

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

TEST(LineString, BoundsComeFromAllVerticesAndWidenOnAddNode) {
    LineString line(arr({2, -1, 4}), arr({3, 7, 0}));
    EXPECT_EQ(line.type, GeometryType::LINESTRING);
    EXPECT_EQ(line.getExtent(), (Extent{-1, 0, 4, 7}));
    // The new vertex raises maxX from 4 to 10 and lowers minY from 0 to -5; the other two bounds
    // stay.
    line.addNode(Coord{10, -5});
    EXPECT_EQ(line.getExtent(), (Extent{-1, -5, 10, 7}));
    EXPECT_EQ(line.getNodeCount(), 4u);
    EXPECT_EQ(line.getNode(3), (Coord{10, -5}));
}

TEST(LineString, SetNodeLeavesTheBoundsAsTheyWere) {
    LineString line(arr({0, 1}), arr({0, 1}));
    // Vertex 1 moves far outside the old bounds, so stored and recomputed bounds would differ
    // clearly: (0, 0, 1, 1) against (0, 0, 50, 50).
    line.setNode(1, Coord{50, 50});
    EXPECT_EQ(line.getNode(1), (Coord{50, 50}));
    EXPECT_EQ(line.getExtent(), (Extent{0, 0, 1, 1}));
    EXPECT_FALSE(line.intersectBox(Extent{40, 40, 60, 60})) << "the box test goes by the kept bounds";
}

TEST(LineString, SetNodeAtTheCountAppendsAndBeyondItChangesNothing) {
    LineString line(arr({0}), arr({0}));
    // Index 1 equals the count of a one-vertex line, so this appends and the count becomes 2.
    line.setNode(1, Coord{2, 3});
    EXPECT_EQ(line.getNodeCount(), 2u);
    // Index 5 lies past the count of 2. Both coordinate lists are checked afterwards because a
    // write to just one of them would leave x and y out of step.
    EXPECT_THROW(line.setNode(5, Coord{9, 9}), std::out_of_range);
    EXPECT_EQ(line.xs.vector, (std::vector<double>{0, 2}));
    EXPECT_EQ(line.ys.vector, (std::vector<double>{0, 3}));
}

TEST(LineString, BaseNeedsTwoVerticesButTheCentroidDoesNot) {
    const LineString one(arr({3}), arr({4}));
    // NaN compares unequal even to itself, so the missing base has to be tested with isnan on each
    // coordinate.
    EXPECT_TRUE(std::isnan(one.getBase().x));
    EXPECT_TRUE(std::isnan(one.getBase().y));
    EXPECT_EQ(one.getCentroid(), (Coord{3, 4}));

    const LineString two(arr({3, 5}), arr({4, 8}));
    EXPECT_EQ(two.getBase(), (Coord{3, 4}));
    EXPECT_EQ(two.getCentroid(), (Coord{4, 6}));
}

TEST(LineString, IntersectBoxByBoundsTouchingIncluded) {
    const LineString line(arr({0, 2}), arr({0, 2}));
    EXPECT_TRUE(line.intersectBox(Extent{2, 2, 3, 3})) << "corner touch";
    // The line is y = x, so at the box's left edge x = 1.5 it is already at 1.5, above the box's
    // top of 0.1. The bounds 0 to 2 still overlap the box on both axes.
    EXPECT_TRUE(line.intersectBox(Extent{1.5, -1, 3, 0.1})) << "bounds overlap though the line misses the box";
    EXPECT_FALSE(line.intersectBox(Extent{2.1, 0, 3, 1}));
    EXPECT_FALSE(LineString().intersectBox(Extent{-1e300, -1e300, 1e300, 1e300})) << "no vertices";
}

TEST(LineString, IntersectLinesTestsTheGivenPolylineAgainstItsOwn) {
    // Own line vertical at x = 5; the given segment lies left of it. The given polyline is the
    // first argument of isIntersect, so the own vertical segment defeats the left-of skip.
    const LineString line(arr({5, 5}), arr({-1, 1}));
    // The line through the given segment is y = 0, which meets the own segment at (5, 0), between
    // its ends at y = -1 and y = 1.
    EXPECT_TRUE(line.intersectLines(arr({0, 1}), arr({0, 0})));
    EXPECT_FALSE(line.intersectLines(arr({0}), arr({0})));
}

TEST(LineString, PlanarAndGeodesicLength) {
    const LineString line(arr({0, 3, 3}), arr({0, 4, 0}));
    // The legs are 5, from (0, 0) to (3, 4), and 4, from (3, 4) down to (3, 0).
    EXPECT_DOUBLE_EQ(line.getPlanarDistance(), 9);
    EXPECT_EQ(line.getPlanarArea(), 0);
    // One degree along the equator and one up the meridian at 1° E, WGS 84
    // (geod +ellps=WGS84 -I: 111319.491 m and 110574.389 m).
    const LineString degrees(arr({0, 1, 1}), arr({0, 0, 1}));
    EXPECT_NEAR(degrees.getGeodesicDistance("EPSG:4326"), 111319.491 + 110574.389, 0.01);
    EXPECT_EQ(degrees.getGeodesicArea("EPSG:4326"), 0);
}

TEST(LinearRing, ContainPointChecksTheBoundsThenTheRing) {
    const LinearRing ring(arr({0, 0, 1, 1, 0}), arr({0, 1, 1, 0, 0}));
    EXPECT_EQ(ring.type, GeometryType::LINEARRING);
    EXPECT_TRUE(ring.containPoint(0.5, 0.5));
    // The bottom edge counts as inside and the top edge as outside, so of two squares stacked on a
    // common edge one alone claims a point on it.
    EXPECT_TRUE(ring.containPoint(0.5, 0));
    EXPECT_FALSE(ring.containPoint(0.5, 1));
    EXPECT_FALSE(ring.containPoint(2, 0.5));
}

TEST(LinearRing, UnitSquareMeasures) {
    const LinearRing ring(arr({0, 0, 1, 1, 0}), arr({0, 1, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(ring.getPlanarArea(), 1) << "absolute value of a clockwise ring";
    EXPECT_DOUBLE_EQ(ring.getPlanarDistance(), 4);
    const double r = 6378137;
    // The area on a sphere of radius r is r² times the width in radians times the difference of
    // the sines of the two latitudes. With the lower edge on the equator one sine is 0 and drops
    // out.
    EXPECT_NEAR(ring.getGeodesicArea("EPSG:4326"), r * r * (std::numbers::pi / 180) * std::sin(std::numbers::pi / 180),
                1e-3);
    // geod +ellps=WGS84 -I on the four legs: 111319.491 + 110574.389 + 111302.649 + 110574.389.
    EXPECT_NEAR(ring.getGeodesicDistance("EPSG:4326"), 443770.918, 0.01);
}

TEST(LinearRing, AreasAreKeptAfterTheFirstRequest) {
    LinearRing ring(arr({0, 0, 1, 1, 0}), arr({0, 1, 1, 0, 0}));
    const double geodesic = ring.getGeodesicArea("EPSG:4326");
    EXPECT_DOUBLE_EQ(ring.getPlanarArea(), 1);
    // Moving (1, 1) to (3, 3) would make a freshly computed planar area 3 instead of 1, so the
    // checks below can tell a kept value from a new one.
    ring.setNode(2, Coord{3, 3});
    ring.addNode(Coord{0, 0});
    EXPECT_DOUBLE_EQ(ring.getPlanarArea(), 1);
    EXPECT_EQ(ring.getGeodesicArea("EPSG:4326"), geodesic);
    EXPECT_EQ(ring.getGeodesicArea("EPSG:3826"), geodesic) << "another code gets the kept value too";
    EXPECT_DOUBLE_EQ(ring.getPlanarDistance(), Geometry::computeDistance(ring.xs, ring.ys)) << "lengths are not kept";
}

TEST(LinearRing, DegenerateRingsMeasureZero) {
    // As a triangle this would have the area 0.5, but three vertices are too few for a ring. The
    // point (0.1, 0.1) lies within the bounds, so it is the ring test that turns it down.
    const LinearRing ring(arr({0, 1, 0}), arr({0, 0, 1}));
    EXPECT_EQ(ring.getPlanarArea(), 0);
    EXPECT_EQ(LinearRing().getPlanarArea(), 0);
    EXPECT_FALSE(ring.containPoint(0.1, 0.1));
}

}  // namespace
}  // namespace vqmap

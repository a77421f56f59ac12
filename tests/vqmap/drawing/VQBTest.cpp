// The buffer base: cumulative end offsets, the whole-buffer box and conversion, the factory,
// radial-distance reduction and reading malformed offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "vqmap/drawing/VQB.hpp"
#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

using Ints = std::vector<int32_t>;

// The factory returns the base type, so the cast is what proves which class was made; the type
// field must agree with it.
TEST(VQB, CreateMakesAnEmptyBufferOfTheKind) {
    EXPECT_NE(std::dynamic_pointer_cast<VQBPoint>(VQB::create(VQBType::POINT)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VQBPolyline>(VQB::create(VQBType::POLYLINE)), nullptr);
    auto polygons = VQB::create(VQBType::POLYGON);
    ASSERT_NE(std::dynamic_pointer_cast<VQBPolygon>(polygons), nullptr);
    EXPECT_EQ(polygons->type, VQBType::POLYGON);
    EXPECT_EQ(polygons->nodeCount, 0);
    EXPECT_EQ(polygons->geomCount, 0);
}

// An end offset is the running count of entries one level down at the moment of closing. The start
// of an entry is the previous end, or 0 for the first.
TEST(VQB, EndOffsetsAreCumulativeAtEveryLevel) {
    VQBPolygon buffer;
    // Geometry 0: one face of two rings (3 + 2 nodes). Geometry 1: two faces of one ring each.
    for (int i = 0; i < 3; ++i) buffer.addNewNode(i, 0);
    buffer.endPolyline();
    for (int i = 0; i < 2; ++i) buffer.addNewNode(i, 1);
    buffer.endPolyline();
    // Closing the face after two rings is what makes the second ring a hole instead of a face of
    // its own.
    buffer.endPolygon();
    buffer.endGeometry();
    for (int face = 0; face < 2; ++face) {
        for (int i = 0; i < 4; ++i) buffer.addNewNode(i, 2);
        buffer.endPolyline();
        buffer.endPolygon();
    }
    buffer.endGeometry();
    EXPECT_EQ(buffer.nodeCount, 13);
    // Rings of 3, 2, 4 and 4 nodes end at 3, 3 + 2 = 5, 5 + 4 = 9 and 9 + 4 = 13.
    EXPECT_EQ(buffer.lines.vector, (Ints{3, 5, 9, 13}));
    // Counts rings, not nodes: two in the first face, then one more for either of the others.
    EXPECT_EQ(buffer.faces.vector, (Ints{2, 3, 4}));
    // Counts faces: geometry 0 ends after the first, geometry 1 after the third.
    EXPECT_EQ(buffer.geoms.vector, (Ints{1, 3}));
    EXPECT_EQ(buffer.geomCount, 2);

    VQBPolyline lines;
    lines.addNewNode(0, 0);
    lines.addNewNode(1, 1);
    lines.endPolyline();
    lines.endGeometry();
    EXPECT_EQ(lines.geoms.vector, (Ints{1})) << "a polyline geometry ends at a count of parts";
    VQBPoint points;
    points.addNewNode(0, 0);
    points.addNewNode(1, 1);
    points.endGeometry();
    EXPECT_EQ(points.geoms.vector, (Ints{2})) << "a point geometry ends at a count of nodes";
    EXPECT_TRUE(points.lines.vector.empty());
}

TEST(VQB, ExtentCoversAllNodesAndAnEmptyBufferIsInverted) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    VQBPoint buffer;
    // The inverted box is the neutral start for widening: the first node replaces all four bounds,
    // whereas zeros would wrongly pull the origin into the box.
    EXPECT_EQ(buffer.getExtent(), (Extent{inf, inf, -inf, -inf}));
    buffer.addNewNode(3, -2);
    buffer.addNewNode(-1, 5);
    EXPECT_EQ(buffer.getExtent(), (Extent{-1, -2, 3, 5}));
}

// The conversion works in place and the buffer keeps no record of its current projection, so a
// caller must pass the codes that match the stored values and not repeat a call.
TEST(VQB, TransformConvertsTheStoredNodesEveryTime) {
    // Web Mercator on the sphere of radius 6378137: x = R * longitude in radians.
    constexpr double toMetres = 6378137 * std::numbers::pi / 180;
    VQBPoint buffer;
    buffer.addNewNode(0.0001, 0.0001);
    buffer.endGeometry();
    ASSERT_EQ(buffer.transform("EPSG:4326", "EPSG:4326"), TransformStatus::Ok);
    EXPECT_EQ(buffer.srcXs.vector[0], 0.0001) << "equal codes change nothing";

    ASSERT_EQ(buffer.transform("EPSG:4326", "EPSG:900913"), TransformStatus::Ok);
    const double once = buffer.srcXs.vector[0];
    // One degree is about 111319.5 metres here, so 0.0001 degrees becomes about 11.13.
    EXPECT_NEAR(once, 0.0001 * toMetres, 1e-9);
    // The second call takes the metres (about 11.1) for degrees again.
    ASSERT_EQ(buffer.transform("EPSG:4326", "EPSG:900913"), TransformStatus::Ok);
    EXPECT_NEAR(buffer.srcXs.vector[0], once * toMetres, 1e-6);
    // Latitude 11.13 degrees also lies more than a thousand kilometres from the equator.
    EXPECT_GT(buffer.srcYs.vector[0], 1e6);
}

// One reduction case: x values going in, the tolerance, and the x values expected out. The name
// labels a failed check.
struct ReductionRow {
    std::string name;
    std::vector<double> xs;
    double tolerance;
    std::vector<double> kept;
};

// Distance is measured from the last kept node, not the previous one. In the first row 0.5 is
// dropped, 1 is kept as it lies 1 from 0, 1.5 is dropped, 2 is kept, and 2.5 stays because it is
// last. First and last are written separately, which is why a lone node appears twice.
TEST(VQB, SimplifyKeepsNodesAtLeastTheToleranceFromTheLastKeptOne) {
    const std::vector<ReductionRow> rows{
        {"nodes 0.5 apart with tolerance 1", {0, 0.5, 1, 1.5, 2, 2.5}, 1, {0, 1, 2, 2.5}},
        {"one node comes out twice", {7}, 1, {7, 7}},
        {"two nodes come out unchanged", {0, 0.1}, 1, {0, 0.1}},
        {"the last node is kept even when close", {0, 1, 1.1}, 1, {0, 1, 1.1}},
        {"tolerance 0 keeps everything", {0, 0, 0.5}, 0, {0, 0, 0.5}},
        // The tolerance is squared once: with 2, a node must lie 2 away (squared 4), not 4.
        {"tolerance squared once", {0, 1.5, 2, 3, 4.5}, 2, {0, 2, 4.5}},
    };
    for (const auto& row : rows) {
        VQBPolyline buffer;
        // All nodes share y = 10, so the distance between two of them is just the difference in x.
        for (double x : row.xs) buffer.addNewNode(x, 10);
        buffer.endPolyline();
        buffer.endGeometry();
        const auto reduced = buffer.simplify(row.tolerance);
        EXPECT_EQ(reduced->srcXs.vector, row.kept) << row.name;
        EXPECT_EQ(reduced->srcYs.vector, std::vector<double>(row.kept.size(), 10)) << row.name;
        EXPECT_EQ(reduced->nodeCount, static_cast<int32_t>(row.kept.size())) << row.name;
    }
}

TEST(VQB, MalformedOffsetsAreClampedToTheNodesThere) {
    VQBPolyline buffer;
    buffer.addNewNode(0, 0);
    buffer.addNewNode(4, 3);
    // A reader appended offsets past the two nodes and a decreasing one.
    buffer.lines.push(50);
    buffer.lines.push(1);
    // Offsets are pushed directly instead of through the end methods, so geomCount has to be set
    // by hand. This geometry claims both parts.
    buffer.geoms.push(2);
    buffer.geomCount = 1;
    Extent extent;
    buffer.getExtentAt(0, extent);
    // Part 0 claims nodes up to 50 but is cut to the two present. Part 1 ends at 1, before it
    // starts, and so counts as empty.
    EXPECT_EQ(extent, (Extent{0, 0, 4, 3}));
    const auto geometry = buffer.getGeometryAt(0);
    // The one remaining segment from (0, 0) to (4, 3) has length sqrt(16 + 9) = 5.
    EXPECT_DOUBLE_EQ(geometry->getPlanarDistance(), 5) << "the second part is empty";
}

// On an empty buffer even index 0 is past the end, and a negative index is refused too. Unlike
// malformed offsets, a bad index from the caller throws instead of being clamped.
TEST(VQB, IndexesBeyondTheListsAreRefused) {
    VQBPolygon buffer;
    Extent extent;
    EXPECT_THROW(buffer.getExtentAt(0, extent), std::out_of_range);
    EXPECT_THROW((void)buffer.getGeometryAt(-1), std::out_of_range);
    EXPECT_THROW((void)buffer.getPolygon(0), std::out_of_range);
    EXPECT_THROW((void)buffer.getLinearRing(0), std::out_of_range);
    VQBPoint points;
    EXPECT_THROW((void)points.getPoint(0), std::out_of_range);
}

}  // namespace
}  // namespace vqmap

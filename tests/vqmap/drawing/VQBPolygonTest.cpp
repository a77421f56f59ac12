/*
 * Builds polygon buffers in three nested levels, where nodes form rings, rings form faces and
 * faces form geometries, and checks extents, geometry objects, fills and simplification. Each
 * level has to be closed from the inside out: endPolyline, then endPolygon, then endGeometry. The
 * first ring of a face is its exterior and the later ones are holes, by order alone. The shared
 * sample holds a stray ring on purpose, to show which results take it into account.
 */
#include <gtest/gtest.h>

#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

class PenStyle : public GeometryStyle {
public:
    int getLineColor() const override { return 0xFF0000; }
    double getLineWidth() const override { return 1; }
    int getFillColor() const override { return 0x00FF00; }
    double getFillAlpha() const override { return 0.5; }
    std::shared_ptr<DisplayNode> cloneSymbol() const override { return nullptr; }
};

// Adds a square ring of five nodes, the last repeating the first to close it, and ends the ring
// but not the face. The caller decides with endPolygon which rings belong together.
void addRing(VQB& buffer, double x0, double y0, double size) {
    buffer.addNewNode(x0, y0);
    buffer.addNewNode(x0, y0 + size);
    buffer.addNewNode(x0 + size, y0 + size);
    buffer.addNewNode(x0 + size, y0);
    buffer.addNewNode(x0, y0);
    buffer.endPolyline();
}

// Geometry 0: one face, exterior 0..10 with a hole 3..7 and a stray "hole" ring 20..30 outside
// it (as a careless file may hold). Geometry 1: two faces 100..110 and 200..201.
std::shared_ptr<VQBPolygon> sample() {
    auto owner = std::make_shared<VQBPolygon>();
    VQBPolygon& buffer = *owner;
    addRing(buffer, 0, 0, 10);
    addRing(buffer, 3, 3, 4);
    addRing(buffer, 20, 20, 10);
    buffer.endPolygon();
    buffer.endGeometry();
    addRing(buffer, 100, 100, 10);
    buffer.endPolygon();
    addRing(buffer, 200, 200, 1);
    buffer.endPolygon();
    buffer.endGeometry();
    return owner;
}

TEST(VQBPolygon, ExtentGoesByTheExteriorRingsOnly) {
    const auto owner = sample();
    const VQBPolygon& buffer = *owner;
    Extent extent;
    buffer.getExtentAt(0, extent);
    EXPECT_EQ(extent, (Extent{0, 0, 10, 10})) << "the rings after the first are ignored";
    buffer.getExtentAt(1, extent);
    EXPECT_EQ(extent, (Extent{100, 100, 201, 201}));
    // Ring 2 is the stray one at 20..30. The given box is widened, not overwritten, so its lower
    // corner stays at 0.
    Extent ring{0, 0, 0, 0};
    buffer.getLinearRingExtent(2, ring);
    EXPECT_EQ(ring, (Extent{0, 0, 30, 30}));
}

TEST(VQBPolygon, GeometryIsAMultiPolygonWithHoles) {
    const auto owner = sample();
    const VQBPolygon& buffer = *owner;
    const auto multi = std::dynamic_pointer_cast<MultiPolygon>(buffer.getGeometryAt(0));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->getCount(), 1u);
    const auto polygon = multi->getPolygon(0);
    ASSERT_EQ(polygon->interiorRings.size(), 2u);
    EXPECT_EQ(polygon->exteriorRing->type, GeometryType::LINEARRING);
    // The areas are 10 * 10, 4 * 4 and 10 * 10. Each later ring is subtracted wherever it lies, so
    // the stray one takes the result down to -16.
    EXPECT_DOUBLE_EQ(polygon->getPlanarArea(), 100 - 16 - 100);
    EXPECT_TRUE(polygon->containPoint(1, 1));
    EXPECT_FALSE(polygon->containPoint(5, 5));
    EXPECT_EQ(std::dynamic_pointer_cast<MultiPolygon>(buffer.getGeometryAt(1))->getCount(), 2u);
}

TEST(VQBPolygon, RendersOneEvenOddFillPerFace) {
    const auto owner = sample();
    const VQBPolygon& buffer = *owner;
    DisplayNode node;
    // With origin (0, 10) and scale 10, pixel (15, 15) is map point (1.5, 8.5), outside the hole
    // at 3..7, and pixel (50, 50) is (5, 5), inside it.
    buffer.renderGeometryAt(node.graphics(), 0, 0, 10, 10, PenStyle{});
    const Graphics& pen = node.graphics();
    EXPECT_TRUE(pen.hitTest(15, 15)) << "between exterior and hole";
    EXPECT_FALSE(pen.hitTest(50, 50)) << "inside the hole";
}

TEST(VQBPolygon, RendersFacesOfOneGeometryAsSeparateFills) {
    // Two overlapping faces: were they one even-odd fill, their overlap would be empty.
    VQBPolygon buffer;
    addRing(buffer, 0, 0, 10);
    buffer.endPolygon();
    addRing(buffer, 5, 5, 10);
    buffer.endPolygon();
    buffer.endGeometry();
    DisplayNode node;
    // With origin (0, 15) and scale 1, pixel (7.5, 7.5) is map point (7.5, 7.5), which lies in
    // both 0..10 and 5..15.
    buffer.renderGeometryAt(node.graphics(), 0, 0, 15, 1, PenStyle{});
    EXPECT_TRUE(node.graphics().hitTest(7.5, 7.5));
}

TEST(VQBPolygon, SimplifyKeepsGeometriesFacesAndRings) {
    const auto owner = sample();
    VQBPolygon& buffer = *owner;
    // The smallest ring has sides of exactly 1, so a step as long as the tolerance must be kept.
    const auto reduced = std::dynamic_pointer_cast<VQBPolygon>(buffer.simplify(1));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->lines.vector, buffer.lines.vector) << "no node lies within 1 of its predecessor";
    EXPECT_EQ(reduced->faces.vector, buffer.faces.vector);
    EXPECT_EQ(reduced->geoms.vector, buffer.geoms.vector);
    EXPECT_EQ(reduced->srcXs.vector, buffer.srcXs.vector);

    // A tolerance of 50 exceeds even the diagonal of the largest ring, about 14.1. The entries of
    // lines are running node totals, so five rings of two nodes end at 2, 4, 6, 8 and 10.
    const auto coarse = buffer.simplify(50);
    // Each ring keeps its first node and its last node, which repeats the first.
    EXPECT_EQ(coarse->lines.vector, (std::vector<int32_t>{2, 4, 6, 8, 10}));
    EXPECT_EQ(coarse->faces.vector, buffer.faces.vector);
}

TEST(VQBPolygon, PerFaceAndPerRingAccess) {
    const auto owner = sample();
    const VQBPolygon& buffer = *owner;
    // Faces and rings are numbered through the whole buffer: geometry 0 has face 0 and geometry 1
    // has faces 1 and 2. Likewise ring 1 is the hole at 3..7.
    EXPECT_EQ(buffer.getPolygon(2)->getExtent(), (Extent{200, 200, 201, 201}));
    EXPECT_EQ(buffer.getLinearRing(1)->getExtent(), (Extent{3, 3, 7, 7}));
    Extent face{0, 0, 0, 0};
    buffer.getPolygonExtent(0, face);
    EXPECT_EQ(face, (Extent{0, 0, 10, 10}));
}

}  // namespace
}  // namespace vqmap

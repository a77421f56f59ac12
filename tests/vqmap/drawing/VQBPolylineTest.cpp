/*
 * Builds a buffer of lines whose parts are closed by endPolyline and grouped by endGeometry, then
 * checks the geometry objects, extents, drawing and simplification made from it. Both closing
 * calls record running totals: lines holds the node count at each part's end, and geoms the part
 * count at each geometry's end. Simplifying writes to another buffer and leaves the source as it
 * was.
 */
#include <gtest/gtest.h>

#include "vqmap/drawing/VQBPolyline.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

class PenStyle : public GeometryStyle {
public:
    int getLineColor() const override { return 0xFF0000; }
    // The pen reaches one pixel to either side of a line, so the hit tests below need points on or
    // right beside it.
    double getLineWidth() const override { return 2; }
    int getFillColor() const override { return 0; }
    double getFillAlpha() const override { return 0; }
    std::shared_ptr<DisplayNode> cloneSymbol() const override { return nullptr; }
};

// Geometry 0: one part (0,0)-(10,0); geometry 1: two parts, (0,5)-(0,20) and (30,30)-(40,30)-(40,40).
std::shared_ptr<VQBPolyline> sample() {
    auto owner = std::make_shared<VQBPolyline>();
    VQBPolyline& buffer = *owner;
    buffer.addNewNode(0, 0);
    buffer.addNewNode(10, 0);
    buffer.endPolyline();
    buffer.endGeometry();
    buffer.addNewNode(0, 5);
    buffer.addNewNode(0, 20);
    buffer.endPolyline();
    buffer.addNewNode(30, 30);
    buffer.addNewNode(40, 30);
    buffer.addNewNode(40, 40);
    buffer.endPolyline();
    buffer.endGeometry();
    return owner;
}

TEST(VQBPolyline, GeometryIsAMultiLineStringOfCopiedParts) {
    const auto owner = sample();
    VQBPolyline& buffer = *owner;
    const auto multi = std::dynamic_pointer_cast<MultiLineString>(buffer.getGeometryAt(1));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->getCount(), 2u);
    EXPECT_EQ(multi->getLineString(1)->xs.vector, (std::vector<double>{30, 40, 40}));
    // The first part is 15 long and the second 10 + 10; the gap between the parts adds nothing.
    EXPECT_DOUBLE_EQ(multi->getPlanarDistance(), 35);
    buffer.srcXs.vector[5] = -1;
    EXPECT_EQ(multi->getLineString(1)->xs.vector[0], 30) << "coordinates are copied";
}

TEST(VQBPolyline, ExtentOfAGeometryCoversAllItsParts) {
    const auto owner = sample();
    const VQBPolyline& buffer = *owner;
    Extent extent;
    buffer.getExtentAt(1, extent);
    EXPECT_EQ(extent, (Extent{0, 5, 40, 40}));
    // Part 2 counts through the whole buffer and spans 30..40 on its own. Starting from a box at
    // the origin keeps the lower corner at 0.
    Extent part{0, 0, 0, 0};
    buffer.getLineStringExtent(2, part);
    EXPECT_EQ(part, (Extent{0, 0, 40, 40})) << "widened from the given box";
}

TEST(VQBPolyline, RendersEachPartAsItsOwnLine) {
    const auto owner = sample();
    const VQBPolyline& buffer = *owner;
    DisplayNode node;
    // Origin (0, 40) and scale 1 turn map y into 40 - y, so the second part runs through pixels
    // (30, 10), (40, 10) and (40, 0).
    buffer.renderGeometryAt(node.graphics(), 1, 0, 40, 1, PenStyle{});
    const Graphics& pen = node.graphics();
    EXPECT_TRUE(pen.hitTest(0, 30)) << "on the first part, x = 0 from y 20 to 35 pixels";
    EXPECT_TRUE(pen.hitTest(35, 10)) << "on the second part";
    EXPECT_FALSE(pen.hitTest(15, 20)) << "no line joins the two parts";
}

TEST(VQBPolyline, SimplifyKeepsGeometriesAndParts) {
    const auto owner = sample();
    VQBPolyline& buffer = *owner;
    // No segment is as long as 100, so each part shrinks to its two ends. Only (40, 30), the
    // middle node of the last part, is dropped.
    const auto reduced = std::dynamic_pointer_cast<VQBPolyline>(buffer.simplify(100));
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->srcXs.vector, (std::vector<double>{0, 10, 0, 0, 30, 40}));
    EXPECT_EQ(reduced->lines.vector, (std::vector<int32_t>{2, 4, 6}));
    EXPECT_EQ(reduced->geoms.vector, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(reduced->geomCount, 2);
    EXPECT_EQ(buffer.nodeCount, 7) << "the source is left alone";
}

TEST(VQBPolyline, SimplifyGeometryAppendsOneEndedGeometry) {
    const auto owner = sample();
    const VQBPolyline& buffer = *owner;
    VQBPolyline target;
    // Tolerance 0 keeps all nodes here. Geometry 1 goes in first with parts of 2 and 3 nodes,
    // giving line ends 2 and 5, and geometry 0 then adds 2 more for 7. The caller never calls
    // endGeometry, as each call closes its own.
    buffer.simplifyGeometry(target, 1, 0);
    buffer.simplifyGeometry(target, 0, 0);
    EXPECT_EQ(target.lines.vector, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(target.geoms.vector, (std::vector<int32_t>{2, 3}));
}

}  // namespace
}  // namespace vqmap

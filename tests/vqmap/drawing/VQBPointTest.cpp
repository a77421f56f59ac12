/*
 * Fills a point buffer node by node, closing each geometry with endGeometry, and checks what comes
 * back out: geometry objects, extents, drawn squares and a simplified buffer. The tests share one
 * sample of two geometries, built anew for each call, so none sees another's changes. Geometry
 * indices count closed geometries, while node indices run through the whole buffer.
 */
#include <gtest/gtest.h>

#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

class PenStyle : public GeometryStyle {
public:
    int getLineColor() const override { return 0xFF0000; }
    double getLineWidth() const override { return 0; }
    int getFillColor() const override { return 0x00FF00; }
    double getFillAlpha() const override { return 1; }
    std::shared_ptr<DisplayNode> cloneSymbol() const override { return nullptr; }
};

// Geometry 0: a single node; geometry 1: three nodes.
std::shared_ptr<VQBPoint> twoGeometries() {
    auto buffer = std::make_shared<VQBPoint>();
    // This far-off node makes it show at once in an extent or in drawn bounds if geometry 0 gets
    // mixed into geometry 1.
    buffer->addNewNode(100, 100);
    buffer->endGeometry();
    buffer->addNewNode(0, 0);
    buffer->addNewNode(10, 0);
    buffer->addNewNode(10, 10);
    buffer->endGeometry();
    return buffer;
}

TEST(VQBPoint, GeometryIsAMultiPointOfItsNodes) {
    const auto buffer = twoGeometries();
    const auto multi = std::dynamic_pointer_cast<MultiPoint>(buffer->getGeometryAt(1));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->getCount(), 3u);
    EXPECT_EQ(multi->getPoint(2)->getCentroid(), (Coord{10, 10}));
    const auto single = std::dynamic_pointer_cast<MultiPoint>(buffer->getGeometryAt(0));
    ASSERT_NE(single, nullptr) << "a single point still comes as a collection";
    EXPECT_EQ(single->getCount(), 1u);
}

TEST(VQBPoint, ExtentsPerGeometryAndPerNode) {
    const auto buffer = twoGeometries();
    Extent extent{-5, -5, -4, -4};
    buffer->getExtentAt(1, extent);
    EXPECT_EQ(extent, (Extent{0, 0, 10, 10})) << "overwritten, not widened";
    // Index 0 is the buffer's first node, (100, 100), not the first node of geometry 1. The box
    // still holds 0..10 from the call above, so widening it gives 0..100.
    buffer->getPointExtent(0, extent);
    EXPECT_EQ(extent, (Extent{0, 0, 100, 100})) << "widened";
}

TEST(VQBPoint, RendersATwoPixelSquarePerNode) {
    const auto buffer = twoGeometries();
    DisplayNode node;
    // Origin (0, 10) and scale 2 put node (10, 10) at pixel ((10 - 0) * 2, (10 - 10) * 2) = (20,
    // 0).
    buffer->renderGeometryAt(node.graphics(), 1, 0, 10, 2, PenStyle{});
    // Nodes at pixels (0, 20), (20, 20), (20, 0), each square reaching 2 pixels right and down.
    const Graphics& pen = node.graphics();
    EXPECT_TRUE(pen.hitTest(1, 21));
    EXPECT_TRUE(pen.hitTest(21, 21));
    EXPECT_TRUE(pen.hitTest(21, 1));
    EXPECT_FALSE(pen.hitTest(10, 10));
    EXPECT_FALSE(pen.hitTest(1, 1)) << "the first geometry's node is not drawn";
    // The rightmost nodes start at pixel 20 and their squares add 2, hence 22. Node (100, 100) of
    // geometry 0 would land at (200, -180) and stretch these bounds.
    const Rect bounds = pen.getBounds();
    EXPECT_NEAR(bounds.x, 0, 0.5);
    EXPECT_NEAR(bounds.right(), 22, 0.5);
    EXPECT_NEAR(bounds.bottom(), 22, 0.5);
}

TEST(VQBPoint, SimplifyReturnsTheBufferItself) {
    const auto buffer = twoGeometries();
    EXPECT_EQ(buffer->simplify(5), buffer);
    // No shared_ptr owns a buffer on the stack, so simplify has no owner to share and must return
    // a separate buffer.
    VQBPoint onStack;
    onStack.addNewNode(1, 2);
    onStack.endGeometry();
    const auto copy = onStack.simplify(5);
    EXPECT_EQ(copy->srcXs.vector, onStack.srcXs.vector) << "not shared-owned: an equal copy";
    EXPECT_EQ(copy->geomCount, 1);
}

}  // namespace
}  // namespace vqmap

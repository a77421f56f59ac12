// Geometries drawing themselves with a node's vector pen: map (x, y) to pixel
// ((x - originX) * scale, (originY - y) * scale), even-odd fills, and point markers per style.
#include <gtest/gtest.h>

#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

// A style with fixed colours that counts how often a symbol is asked for. Built with false, it
// returns null instead of a symbol, which stands for a style without a point marker.
class TestStyle : public GeometryStyle {
public:
    explicit TestStyle(bool withSymbol = true) : withSymbol_(withSymbol) {}
    int getLineColor() const override { return 0x206EC7; }
    double getLineWidth() const override { return 2; }
    int getFillColor() const override { return 0x206EC7; }
    double getFillAlpha() const override { return 0.6; }
    std::shared_ptr<DisplayNode> cloneSymbol() const override {
        ++clones;
        return withSymbol_ ? std::make_shared<DisplayNode>() : nullptr;
    }
    // Mutable because cloneSymbol is const yet has to count its calls.
    mutable int clones = 0;

private:
    bool withSymbol_;
};

// Each test gets a fresh node and style, so child counts and clones start at zero.
struct RenderFixture : ::testing::Test {
    std::shared_ptr<DisplayNode> node = std::make_shared<DisplayNode>();
    std::shared_ptr<TestStyle> style = std::make_shared<TestStyle>();
    Graphics& pen() { return node->graphics(); }
};

TEST_F(RenderFixture, LineStringDrawsItsVerticesWithYDownwards) {
    LineString line(arr({0, 10}), arr({0, 5}));
    line.render(*node, 0, 5, 2, style);
    // Pixels (0, 10) to (20, 0).
    EXPECT_TRUE(pen().hitTest(10, 5));
    EXPECT_FALSE(pen().hitTest(10, 15));
    const Rect bounds = pen().getBounds();
    // The vertices span x 0..20 and y 0..10, and a line width of 2 adds one pixel on each side.
    EXPECT_NEAR(bounds.x, -1, 1e-9);
    EXPECT_NEAR(bounds.right(), 21, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 11, 1e-9);
}

TEST_F(RenderFixture, EmptyLineStringOrMissingStyleDrawsNothing) {
    // Both calls draw on the same node, so the single check below covers the empty line and the
    // null style together.
    LineString().render(*node, 0, 0, 1, style);
    LineString(arr({0, 1}), arr({0, 1})).render(*node, 0, 0, 1, nullptr);
    EXPECT_TRUE(pen().isEmpty());
}

TEST_F(RenderFixture, PolygonHolesStayEmptyUnderTheEvenOddFill) {
    auto exterior = std::make_shared<LinearRing>(arr({0, 0, 1, 1, 0}), arr({0, 1, 1, 0, 0}));
    auto hole = std::make_shared<LinearRing>(arr({0.25, 0.75, 0.75, 0.25, 0.25}), arr({0.25, 0.25, 0.75, 0.75, 0.25}));
    // Origin (0, 1) and scale 100 spread the exterior over pixels 0..100 and the hole over 25..75.
    // The even-odd rule counts crossings, so the direction of either ring does not matter.
    Polygon(exterior, {hole}).render(*node, 0, 1, 100, style);
    EXPECT_TRUE(pen().hitTest(10, 10)) << "between the rings";
    EXPECT_FALSE(pen().hitTest(50, 50)) << "inside the hole";
    EXPECT_FALSE(pen().hitTest(150, 50));
}

TEST_F(RenderFixture, EnvelopeFillsItsBoundsFromTheTopLeftCorner) {
    // The corners come in mixed order and are sorted to x 2..5 and y 1..7. At scale 10 that is 30
    // by 60 pixels, and the outline of width 2 makes it 32 by 62, ending at y = 61.
    Envelope(Coord{5, 1}, Coord{2, 7}).render(*node, 2, 7, 10, style);
    EXPECT_TRUE(pen().hitTest(15, 30));
    EXPECT_FALSE(pen().hitTest(15, 62));
    const Rect bounds = pen().getBounds();
    EXPECT_NEAR(bounds.x, -1, 1e-9);
    EXPECT_NEAR(bounds.y, -1, 1e-9);
    EXPECT_NEAR(bounds.width, 32, 1e-9);
    EXPECT_NEAR(bounds.height, 62, 1e-9);
}

TEST_F(RenderFixture, PointMakesOneMarkerPerStyleObject) {
    GeoPoint point(Coord{3, 4});
    point.render(*node, 3, 4, 1, style);
    point.render(*node, 3, 4, 1, style);
    EXPECT_EQ(style->clones, 1) << "the same style draws nothing again";
    ASSERT_EQ(node->numChildren(), 1u);
    EXPECT_EQ(node->getChildPtrAt(0), point.marker);

    // This style has the same values as the first but is another object. Styles are told apart by
    // identity, so the marker is made again.
    auto other = std::make_shared<TestStyle>();
    const auto oldMarker = point.marker;
    point.render(*node, 3, 4, 1, other);
    EXPECT_EQ(other->clones, 1);
    ASSERT_EQ(node->numChildren(), 1u) << "the old marker is removed";
    EXPECT_NE(point.marker, oldMarker);
    EXPECT_EQ(node->getChildPtrAt(0), point.marker);
    EXPECT_EQ(point.style, other);
}

TEST_F(RenderFixture, PointWithoutSymbolIsInvisible) {
    GeoPoint point(Coord{3, 4});
    // A null symbol must leave the marker null and add no child, not attach an empty one.
    point.render(*node, 3, 4, 1, std::make_shared<TestStyle>(false));
    EXPECT_EQ(point.marker, nullptr);
    EXPECT_EQ(node->numChildren(), 0u);
}

TEST_F(RenderFixture, CollectionRendersEveryMember) {
    MultiPoint points({std::make_shared<GeoPoint>(Coord{0, 0}), std::make_shared<GeoPoint>(Coord{1, 1})});
    // Both points share one style and still ask for a symbol each, because the style last drawn is
    // remembered per point.
    points.render(*node, 0, 0, 1, style);
    EXPECT_EQ(style->clones, 2);
    EXPECT_EQ(node->numChildren(), 2u);
}

TEST_F(RenderFixture, EachPointOfAMultiPointSitsAtItsOwnPlace) {
    auto a = std::make_shared<GeoPoint>(Coord{2, 5});
    auto b = std::make_shared<GeoPoint>(Coord{4, 1});
    MultiPoint points({a, b});
    points.render(*node, 2, 5, 10, style);  // origin at the first point, 10 pixels per unit
    EXPECT_EQ(a->marker->getX(), 0);
    EXPECT_EQ(a->marker->getY(), 0);
    // The marker carries the offset itself: ((4 - 2) * 10, (5 - 1) * 10) = (20, 40), relative to
    // the node.
    EXPECT_EQ(b->marker->getX(), 20);
    EXPECT_EQ(b->marker->getY(), 40);
}

TEST_F(RenderFixture, PointWhoseMarkerWasDetachedShowsAgain) {
    GeoPoint point(Coord{3, 4});
    point.render(*node, 3, 4, 1, style);
    // The point still remembers its style and marker after this. If render compared the style
    // alone, it would skip the work and the point would stay invisible.
    node->removeChildren();
    point.render(*node, 3, 4, 1, style);
    EXPECT_EQ(node->numChildren(), 1u);
}

}  // namespace
}  // namespace vqmap

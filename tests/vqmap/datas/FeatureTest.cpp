/*
 * Follows a feature from its empty start through changes of geometry, style, scale and shift, and
 * checks what render() puts on its canvas. Setters only store their values; the drawing, its
 * position and its rotation are looked at after a render(), which draws relative to the base point
 * of the geometry. Lines end up in the canvas's graphics, whereas the symbol of a point is a child
 * node of the canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {
namespace {

TypedArray<double> arr(std::initializer_list<double> v) { return TypedArray<double>::ofArray(v); }

std::shared_ptr<Style> lineStyle() { return std::make_shared<Style>(nullptr, 0xFF0000, 2, 0x00FF00, 0.5); }

// Each call makes a new style with a new symbol, so two calls give styles that look alike but are
// different objects.
std::shared_ptr<Style> pinStyle() {
    return std::make_shared<Style>(std::make_shared<Symbol>(std::make_shared<BitmapData>(20, 30)));
}

TEST(FeatureTest, StartsWithEmptyTextsAnEmptyTableAndAPendingZeroAdjustment) {
    Feature feature;
    EXPECT_EQ(feature.getId(), "");
    EXPECT_EQ(feature.getTitle(), "");
    ASSERT_NE(feature.getAttributes(), nullptr);
    EXPECT_TRUE(feature.getAttributes()->getKeys().empty());
    EXPECT_EQ(feature.getStyle(), nullptr);
    // The adjustment is pending from the start, so the first render() sets position and rotation
    // even if no setter was called.
    EXPECT_TRUE(feature.isAdjusted());
    // The feature takes the hits of its drawing.
    EXPECT_TRUE(feature.isMouseEnabled());
    EXPECT_FALSE(feature.isMouseChildren());
    ASSERT_EQ(feature.numChildren(), 1u);
    EXPECT_EQ(feature.getChildAt(0), feature.getCanvas().get());

    auto attributes = std::make_shared<Attributes>();
    feature.update(nullptr, attributes);
    EXPECT_EQ(feature.getAttributes(), attributes);
    // Null attributes give a new empty table rather than keeping the one set before, so
    // getAttributes() has a table to return here too.
    feature.update(nullptr, nullptr);
    ASSERT_NE(feature.getAttributes(), nullptr);
    EXPECT_NE(feature.getAttributes(), attributes);
}

TEST(FeatureTest, RendersTheGeometryAboutItsBasePointWithYDownwards) {
    // Base (10, 20); at 5 pixels per unit the line runs from (0, 0) to (10, -10).
    Feature feature(std::make_shared<LineString>(arr({10, 12}), arr({20, 22})));
    feature.setStyle(lineStyle());
    feature.setScale(5);
    feature.render();
    const Graphics& pen = feature.getCanvas()->graphics();
    // (5, -5) is the middle of the line. Without the turn of the y axis the line would pass
    // through (5, 5) instead.
    EXPECT_TRUE(pen.hitTest(5, -5));
    EXPECT_FALSE(pen.hitTest(5, 5));
    EXPECT_EQ(feature.getExtent(), (Extent{10, 20, 12, 22}));
    EXPECT_EQ(feature.getCentroid(), (Coord{11, 21}));

    // Drawing again replaces the drawing instead of adding to it.
    feature.update(std::make_shared<LineString>(arr({10, 10}), arr({20, 18})), nullptr);
    feature.render();
    EXPECT_FALSE(pen.hitTest(5, -5));
    EXPECT_TRUE(pen.hitTest(0, 5));
}

TEST(FeatureTest, AppliesItsShiftAtTheScaleOfEachRenderAndResetKeepsItPending) {
    Feature feature(std::make_shared<GeoPoint>(Coord{0, 0}));
    feature.setOffsetX(2);
    EXPECT_EQ(feature.setOffsetY(3), 3);
    feature.setDegrees(30);
    feature.setScale(10);
    feature.render();
    // The shift is in map units: 2 × 10 = 20 and 3 × 10 = 30 pixels. At scale 20 below, the same 2
    // units make 40.
    EXPECT_EQ(feature.getCanvas()->getX(), 20);
    EXPECT_EQ(feature.getCanvas()->getY(), 30);
    EXPECT_EQ(feature.getCanvas()->getRotation(), 30);
    feature.setScale(20);
    feature.render();
    EXPECT_EQ(feature.getCanvas()->getX(), 40);

    feature.reset();
    EXPECT_TRUE(feature.isAdjusted());
    EXPECT_EQ(feature.getCanvas()->getMatrix(), Matrix());
    // reset() has left a zero adjustment pending. If it only cleared the matrix, the next render()
    // would leave the canvas at (7, 7).
    feature.getCanvas()->setPosition(7, 7);  // whatever moved it meanwhile
    feature.render();
    EXPECT_EQ(feature.getCanvas()->getX(), 0);
    EXPECT_EQ(feature.getCanvas()->getY(), 0);
    EXPECT_EQ(feature.getCanvas()->getRotation(), 0);
}

TEST(FeatureTest, APointShowsOneSymbolCopyPerStyleAndAReplacedPointTakesItsMarkerAlong) {
    Feature feature(std::make_shared<GeoPoint>(Coord{1, 2}));
    feature.setStyle(pinStyle());
    feature.render();
    // The second render() must find the marker of the first and not add another.
    feature.render();
    const DisplayNode& canvas = *feature.getCanvas();
    ASSERT_EQ(canvas.numChildren(), 1u);
    const DisplayNode* firstMarker = canvas.getChildAt(0);
    EXPECT_EQ(firstMarker->numChildren(), 1u);  // the symbol's bitmap

    // A new style replaces the marker even though its symbol looks the same. The old pointer is
    // only compared from here on, not followed.
    feature.setStyle(pinStyle());
    feature.render();
    ASSERT_EQ(canvas.numChildren(), 1u);
    EXPECT_NE(canvas.getChildAt(0), firstMarker);

    feature.update(std::make_shared<GeoPoint>(Coord{3, 4}), nullptr);
    feature.render();
    EXPECT_EQ(canvas.numChildren(), 1u);
}

TEST(FeatureTest, AGeometryWithoutBasePointOrNoGeometryDrawsNothing) {
    // One point makes no line, so nothing is drawn, yet the centroid is still that point.
    Feature single(std::make_shared<LineString>(arr({5}), arr({6})));
    single.setStyle(lineStyle());
    single.render();
    EXPECT_TRUE(single.getCanvas()->graphics().isEmpty());
    EXPECT_EQ(single.getCentroid(), (Coord{5, 6}));

    Feature none;
    none.setStyle(lineStyle());
    none.render();
    EXPECT_TRUE(none.getCanvas()->graphics().isEmpty());
    // Without a geometry there is no centroid and no extent; NaN and infinity stand for this, so
    // callers have to test for them before calculating.
    EXPECT_TRUE(std::isnan(none.getCentroid().x));
    EXPECT_TRUE(std::isinf(none.getExtent().minX));
}

}  // namespace
}  // namespace vqmap

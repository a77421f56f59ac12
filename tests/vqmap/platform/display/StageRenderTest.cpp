#include <gtest/gtest.h>

#include <limits>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

using test::rectNode;
::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 2) {
    return test::nearColour(got, want, tolerance);
}

TEST(StageRender, MultipliesAlphaDownTheTreeAndSkipsHiddenNodes) {
    Stage stage(40, 20);  // white
    auto half = stage.addChild(rectNode("half", 0, 0, 10, 10, 0xFF0000));
    half->setAlpha(0.5);
    auto quarter = half->addChild(rectNode("quarter", 20, 0, 10, 10, 0xFF0000));
    quarter->setAlpha(0.5);
    auto hidden = stage.addChild(rectNode("hidden", 30, 0, 10, 10, 0x000000));
    hidden->setVisible(false);
    const auto out = stage.renderToBitmap();
    EXPECT_TRUE(near(out->getPixel32(5, 5), 0xFFFF8080));
    EXPECT_TRUE(near(out->getPixel32(25, 5), 0xFFFFBFBF));
    EXPECT_TRUE(near(out->getPixel32(35, 5), 0xFFFFFFFF));
    EXPECT_TRUE(near(out->getPixel32(5, 15), 0xFFFFFFFF));
    // A scale that gives no pixel count (NaN, negative) renders into an empty bitmap.
    for (double scale : {std::numeric_limits<double>::quiet_NaN(), -2.0, 1e300})
        EXPECT_EQ(stage.renderToBitmap(scale)->getWidth(), 0) << scale;
}

TEST(StageRender, ClipsContentAndChildrenToTheClipRectangleUnderTheNodesTransform) {
    Stage stage(100, 100);
    stage.setColor(0x000000);
    auto node = stage.addChild(rectNode("clipped", 0, 0, 40, 40, 0x00FF00));
    node->addChild(rectNode("child", 0, 0, 40, 40, 0x0000FF))->setPosition(0, 20);
    node->setClipRect(Rect{0, 0, 20, 30});
    node->setPosition(10, 10);
    node->setScale(2, 2);  // the clip covers stage 10..50 × 10..70
    const auto out = stage.renderToBitmap();
    EXPECT_TRUE(near(out->getPixel32(20, 20), 0xFF00FF00));
    EXPECT_TRUE(near(out->getPixel32(20, 60), 0xFF0000FF));
    EXPECT_TRUE(near(out->getPixel32(60, 20), 0xFF000000));
    EXPECT_TRUE(near(out->getPixel32(20, 80), 0xFF000000));
}

TEST(StageRender, ScalesBitmapsWithAndWithoutSmoothing) {
    auto data = std::make_shared<BitmapData>(2, 1, false);
    data->setPixel32(0, 0, 0xFFFF0000);
    data->setPixel32(1, 0, 0xFF0000FF);
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing ? "smoothed" : "nearest");
        Stage stage(8, 4);
        auto bitmap = stage.addChild(std::make_shared<Bitmap>(data, smoothing));
        bitmap->setScale(4, 4);
        const auto out = stage.renderToBitmap();
        EXPECT_TRUE(near(out->getPixel32(0, 1), 0xFFFF0000));
        EXPECT_TRUE(near(out->getPixel32(7, 1), 0xFF0000FF));
        // Next to the seam between the two source pixels, smoothing blends them.
        const uint32_t seam = out->getPixel32(3, 1);
        if (smoothing)
            EXPECT_FALSE(near(seam, 0xFFFF0000, 40)) << std::hex << seam;
        else
            EXPECT_TRUE(near(seam, 0xFFFF0000));
    }
}

// A drag puts tiles at fractional places: they are written on whole pixels, as they are, while
// the node keeps its exact place (so the map moves by the exact amount over many frames).
TEST(StageRender, DrawsBitmapsThatOnlyMoveOnTheNearestWholePixelsUnfiltered) {
    auto data = std::make_shared<BitmapData>(2, 1, false);
    data->setPixel32(0, 0, 0xFFFF0000);
    data->setPixel32(1, 0, 0xFF0000FF);
    const struct {
        double x;
        int drawnAt;
    } rows[] = {{3.4, 3}, {3.5, 4}, {3.6, 4}, {-0.5, 0}, {-0.6, -1}, {2, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        Stage stage(8, 1);
        auto bitmap = stage.addChild(std::make_shared<Bitmap>(data, true));
        bitmap->setPosition(row.x, 0.3);
        const auto out = stage.renderToBitmap();
        for (int x = 0; x < 8; ++x) {
            const uint32_t want = x == row.drawnAt ? 0xFFFF0000 : x == row.drawnAt + 1 ? 0xFF0000FF : 0xFFFFFFFF;
            EXPECT_EQ(out->getPixel32(x, 0), want) << "at " << x;
        }
        EXPECT_EQ(bitmap->getX(), row.x);
    }
    // Fading in at a fractional place: on whole pixels too, blended.
    Stage stage(8, 1);
    auto fading = stage.addChild(std::make_shared<Bitmap>(data, true));
    fading->setPosition(1.7, 0);
    fading->setAlpha(0.5);
    const auto out = stage.renderToBitmap();
    EXPECT_TRUE(near(out->getPixel32(2, 0), 0xFFFF8080, 1));
    EXPECT_TRUE(near(out->getPixel32(3, 0), 0xFF8080FF, 1));
    EXPECT_EQ(out->getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(out->getPixel32(4, 0), 0xFFFFFFFFu);
}

// A bitmap scaled by 1.52 at a fractional place, drawn through scaled copies: moved by whole pixels
// it shows the direct picture moved exactly; moved by a fraction, the copy on the nearest pixels;
// its pixels changed, a new copy; copies off, the direct picture again.
TEST(StageRender, ScaledCopiesShowTheFilteredPictureOnWholePixels) {
    auto data = std::make_shared<BitmapData>(8, 8, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) data->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x * 32 << 16 | y * 32));
    Stage stage(40, 40);
    auto bitmap = stage.addChild(std::make_shared<Bitmap>(data, true));
    bitmap->setScale(1.52, 1.52);
    const auto at = [&](double x, double y) {
        bitmap->setPosition(x, y);
        return stage.renderToBitmap();
    };
    const auto direct = at(3.3, 4.6);
    const auto directMoved = at(10.3, 2.6);
    bitmap->setScaledCopies(true);
    const auto differing = [](const BitmapData& a, const BitmapData& b, int dx, int dy) {
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int sx = x - dx, sy = y - dy;
                const uint32_t want = sx >= 0 && sy >= 0 && sx < 40 && sy < 40 ? a.getPixel32(sx, sy) : 0xFFFFFFFFu;
                count += !near(b.getPixel32(x, y), want, 1);
            }
        return count;
    };
    // The copy's edges were blended over transparent first: a unit of a channel apart at most.
    EXPECT_EQ(differing(*direct, *at(3.3, 4.6), 0, 0), 0);
    EXPECT_EQ(differing(*direct, *at(10.3, 2.6), 7, -2), 0);
    EXPECT_EQ(differing(*directMoved, *at(10.3, 2.6), 0, 0), 0);
    EXPECT_EQ(differing(*direct, *at(10.6, 2.8), 7, -2), 0) << "a fraction more: the same pixels, the nearest place";
    data->fillRect(Rect{0, 0, 8, 8}, 0xFF00FF00);
    EXPECT_TRUE(near(at(10.3, 2.6)->getPixel32(16, 8), 0xFF00FF00, 0)) << "the pixels changed: copied anew";
    bitmap->setBitmapData(std::make_shared<BitmapData>(8, 8, false, 0xFF0000FF));
    bitmap->setScaledCopies(false);
    EXPECT_TRUE(near(at(10.3, 2.6)->getPixel32(16, 8), 0xFF0000FF, 0));
}

TEST(StageRender, AppliesColourTransformsToBitmapsAndGroups) {
    auto data = std::make_shared<BitmapData>(4, 4, true, 0xFF3366CC);
    Stage stage(20, 10);
    // A shadow: colour channels to 0, half the image's opacity, over white.
    auto shadow = stage.addChild(std::make_shared<Bitmap>(data));
    shadow->setColorTransform(ColorTransform(0, 0, 0, 0.5));
    // A group with offsets: red +255, on two children.
    auto group = stage.addChild(std::make_shared<DisplayNode>());
    group->addChild(rectNode("a", 10, 0, 4, 4, 0x000000));
    group->addChild(rectNode("b", 14, 0, 4, 4, 0x0000FF));
    group->setColorTransform(ColorTransform(1, 1, 1, 1, 255, 0, 0, 0));
    const auto out = stage.renderToBitmap();
    EXPECT_TRUE(near(out->getPixel32(1, 1), 0xFF808080));
    EXPECT_TRUE(near(out->getPixel32(11, 1), 0xFFFF0000));
    EXPECT_TRUE(near(out->getPixel32(15, 1), 0xFFFF00FF));
    EXPECT_TRUE(near(out->getPixel32(11, 6), 0xFFFFFFFF)) << "transparent pixels stay transparent";
}

TEST(BitmapData, DrawsANodeUntransformedUnderAMatrixAndColourTransform) {
    BitmapData target(20, 20, true, 0x00000000);
    auto node = rectNode("r", 0, 0, 5, 5, 0xFFFFFF);
    node->setPosition(100, 100);  // the node's own placement is not used
    node->setAlpha(0.1);
    Matrix m;
    m.scale(2, 2);
    m.translate(4, 4);
    const ColorTransform blue(0, 0, 1, 1);
    target.draw(*node, &m, &blue);
    EXPECT_TRUE(near(target.getPixel32(5, 5), 0xFF0000FF));
    EXPECT_TRUE(near(target.getPixel32(13, 13), 0xFF0000FF));
    EXPECT_EQ(target.getPixel32(15, 15), 0u);
    EXPECT_EQ(target.getPixel32(3, 3), 0u);
}

}  // namespace
}  // namespace vqmap

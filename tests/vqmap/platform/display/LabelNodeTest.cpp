#include <gtest/gtest.h>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

namespace vqmap {

namespace {

// Dark pixels (text ink) inside a rectangle of the picture.
int inkIn(const BitmapData& image, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ink += (image.getPixel32(x, y) & 0xFF) < 0x80 ? 1 : 0;
    }
    return ink;
}

}  // namespace

TEST(LabelNode, DrawsItsBatchAtEachCentreWithIconsAndOpacity) {
    Stage stage(300, 100);  // white
    auto node = stage.addChild(std::make_shared<LabelNode>());
    const auto text = TextShaper::shared().shape("Wicker Park", TextLook{{"DejaVu Sans Bold"}, 16, 0});
    LabelGlyphs shown;
    shown.text = text;
    shown.x = 70, shown.y = 30;
    shown.iconX = 10, shown.iconY = 30, shown.iconRadius = 4, shown.iconArgb = 0xFF0000FF;
    LabelGlyphs faded = shown;  // the same, below, on its way in: not yet visible
    faded.y = 80, faded.iconY = 80, faded.opacity = 0;
    node->setLabels({shown, faded});
    const auto out = stage.renderToBitmap();
    EXPECT_GT(inkIn(*out, 20, 15, 140, 45), 100);
    EXPECT_EQ(inkIn(*out, 0, 60, 300, 100), 0) << "a label at opacity 0 showed";
    EXPECT_TRUE(test::nearColour(out->getPixel32(10, 30), 0xFF0000FF));
    const Rect bounds = node->getBounds(nullptr);
    EXPECT_LE(bounds.x, 6);  // the icon's left edge
    EXPECT_GE(bounds.right(), 70 + text->width() / 2);

    node->setLabels({});
    EXPECT_EQ(inkIn(*stage.renderToBitmap(), 0, 0, 300, 100), 0) << "the old batch stayed";
}

// A zoom stretches the node a little more every frame: the text is drawn from the sprite of rest,
// stretched, instead of a sprite made anew per frame and label.
TEST(LabelNode, AStretchedNodeMakesNoSpriteFrameAfterFrame) {
    Stage stage(300, 100);
    auto node = stage.addChild(std::make_shared<LabelNode>());
    LabelGlyphs label;
    label.text = TextShaper::shared().shape("Stretched Street", TextLook{{"DejaVu Sans"}, 14, 0});
    label.x = 80, label.y = 30, label.haloArgb = 0xFFFFFFFF, label.haloWidth = 1.5;
    node->setLabels({label});
    stage.renderToBitmap();  // the sprite of rest
    const std::uint64_t made = spritesMade();
    for (double scale = 1.05; scale < 1.6; scale += 0.05) {
        node->setScale(scale, scale);
        const auto out = stage.renderToBitmap();
        EXPECT_GT(inkIn(*out, 0, 0, 300, 100), 50) << scale;
    }
    EXPECT_EQ(spritesMade(), made);
}

}  // namespace vqmap

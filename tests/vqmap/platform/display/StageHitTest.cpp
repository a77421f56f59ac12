/*
 * Asks a stage which node lies under a point. The first two tests build fresh scenes of nested
 * rectangles and compare the name of the node `hitTest` returns while mouse switches, visibility,
 * clip and scale vary; the third does the same with a half transparent bitmap and also calls the
 * bitmap's own tests. Points given to `hitTest` are in stage coordinates, so a node's position and
 * scale have to be undone before its shape is looked at.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

using test::nameOf;
using test::rectNode;

// stage > background (0..200) > panel (rect 0..100) > button (rect 20..40), the panel at (50, 50).
struct Scene {
    Stage stage{300, 300};
    std::shared_ptr<DisplayNode> background = stage.addChild(rectNode("background", 0, 0, 200, 200));
    std::shared_ptr<DisplayNode> panel = stage.addChild(rectNode("panel", 0, 0, 100, 100));
    std::shared_ptr<DisplayNode> button = panel->addChild(rectNode("button", 20, 20, 20, 20));
    Scene() {
        stage.setName("stage");
        panel->setPosition(50, 50);
    }
};

TEST(StageHitTest, FindsTheTargetByShapesVisibilityAndTheTwoMouseSwitches) {
    struct Row {
        const char* name;
        bool panelEnabled, panelChildren, buttonEnabled, buttonVisible;
        double x, y;
        const char* target;
    };
    // Used for x and y alike. With the panel at 50 the button covers 70..90, so 80 is on it; 60 is
    // on the panel beside it, 20 is on the background, and 250 is past the background's 200 but
    // still on the 300 wide stage.
    const double onButton = 80, onPanel = 60, onBackground = 20, nowhere = 250;
    const Row rows[] = {
        {"button on top", true, true, true, true, onButton, onButton, "button"},
        {"panel's own shape", true, true, true, true, onPanel, onPanel, "panel"},
        {"background", true, true, true, true, onBackground, onBackground, "background"},
        {"empty area is the stage", true, true, true, true, nowhere, nowhere, "stage"},
        {"panel takes its children's hits", true, false, true, true, onButton, onButton, "panel"},
        {"disabled panel without children passes through", false, false, true, true, onButton, onButton, "background"},
        {"disabled panel keeps enabled children", false, true, true, true, onButton, onButton, "button"},
        {"disabled panel's shape passes through", false, true, true, true, onPanel, onPanel, "background"},
        {"disabled button leaves its parent", true, true, false, true, onButton, onButton, "panel"},
        {"hidden button is not hit", true, true, true, false, onButton, onButton, "panel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        s.panel->setMouseEnabled(row.panelEnabled);
        s.panel->setMouseChildren(row.panelChildren);
        s.button->setMouseEnabled(row.buttonEnabled);
        s.button->setVisible(row.buttonVisible);
        EXPECT_EQ(nameOf(s.stage.hitTest(row.x, row.y)), row.target);
    }
}

TEST(StageHitTest, ClipRectanglesAndTransformsShapeWhatIsHit) {
    Scene s;
    s.panel->setClipRect(Rect{0, 0, 25, 100});  // cuts the button (20..40) at x = 25
    // 72 is 22 in the panel, within the button and the clip; 80 is 30, beyond the clip, which cuts
    // the panel's own shape as well, so the background is hit.
    EXPECT_EQ(nameOf(s.stage.hitTest(72, 80)), "button");
    EXPECT_EQ(nameOf(s.stage.hitTest(80, 80)), "background");
    s.panel->setClipRect(std::nullopt);
    s.panel->setScale(2, 2);  // the button now covers 90..130
    // (125 - 50) / 2 is 37.5, inside the button's 20..40.
    EXPECT_EQ(nameOf(s.stage.hitTest(125, 125)), "button");
}

TEST(StageHitTest, BitmapPixelsCountAsTheirParentsContentWhereOpaque) {
    Stage stage(100, 100);
    auto data = std::make_shared<BitmapData>(10, 10, true, 0x00000000);
    data->fillRect(Rect{5, 0, 5, 10}, 0xFF00FF00);  // right half opaque
    auto holder = stage.addChild(std::make_shared<DisplayNode>());
    holder->setName("holder");
    auto bitmap = holder->addChild(std::make_shared<Bitmap>(data));
    // Scaled by 2, the opaque half covers stage x 10..20: 15 falls on source pixel 7, and 5 on the
    // transparent pixel 2.
    bitmap->setScale(2, 2);
    EXPECT_EQ(nameOf(stage.hitTest(15, 5)), "holder");
    EXPECT_EQ(nameOf(stage.hitTest(5, 5)), "") << "transparent pixels are not hit: the stage (unnamed) is";
    EXPECT_TRUE(bitmap->hitTestPoint(15, 5));
    EXPECT_FALSE(bitmap->hitTestPoint(5, 5));
    EXPECT_TRUE(bitmap->hitTestPoint(5, 5, false)) << "bounds test";
    // Points far outside (a nearly singular scale) or NaN miss without an undefined cast.
    EXPECT_FALSE(bitmap->hitsSubtree({1e300, 1}));
    EXPECT_FALSE(bitmap->hitsSubtree({std::numeric_limits<double>::quiet_NaN(), 1}));
    // At this scale 15 maps back to 1.5e301, far past the range of an int, and has to miss.
    bitmap->setScale(1e-300, 1e-300);
    EXPECT_EQ(nameOf(stage.hitTest(15, 5)), "");
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vqmap/display/Tooltip.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TextField.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {
namespace {

// A tip in a parent shifted to (30, 40) on a grey 300 x 200 stage; frames every 20 ms of
// virtual time.
class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scheduler::setCurrent(&scheduler_);
        scheduler_.setFrameRate(50);
        stage_->setColor(0x808080);
        stage_->addChild(parent_);
        parent_->setPosition(30, 40);
        parent_->addChild(tip_);
    }
    void TearDown() override { Scheduler::setCurrent(nullptr); }
    void frame() { scheduler_.advance(20); }
    // Where the tip should stand for the pointer at stage (x, y), in the parent's coordinates.
    std::pair<double, double> below(double x, double y) const {
        return {x - 30 - tip_->getWidth() / 2, y - 40 + tip_->getHeight() + 10};
    }
    std::pair<double, double> at() const { return {tip_->getX(), tip_->getY()}; }

    VirtualScheduler scheduler_;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(300, 200);
    std::shared_ptr<DisplayNode> parent_ = std::make_shared<DisplayNode>();
    std::shared_ptr<Tooltip> tip_ = std::make_shared<Tooltip>();
};

TEST_F(TooltipTest, TheBoxFitsTheLabelWithItsPadding) {
    const TextField& label = *tip_->getLabel();
    EXPECT_FALSE(tip_->isVisible());
    EXPECT_EQ(label.getDefaultTextFormat(), (TextFormat{"Courier New", 16, 0x000000, false, false}));
    EXPECT_FALSE(label.getSelectable());
    EXPECT_EQ(std::pair(label.getX(), label.getY()), std::pair(4.0, 2.0));

    for (const std::string text : {"(1,2)", "(13527004.777314267,2882044.537146534)", "<b>bold</b>"}) {
        tip_->setText(text);
        EXPECT_DOUBLE_EQ(tip_->getWidth(), label.getFieldWidth() + 8) << text;
        EXPECT_DOUBLE_EQ(tip_->getHeight(), label.getFieldHeight() + 4) << text;
        // The box is drawn again at the new size: the outline reaches half a pixel beyond it.
        const Rect box = tip_->getGraphics()->getBounds();
        EXPECT_DOUBLE_EQ(box.width, tip_->getWidth() + 1) << text;
        EXPECT_DOUBLE_EQ(box.height, tip_->getHeight() + 1) << text;
    }
    EXPECT_EQ(label.getText(), "bold") << "setText takes markup";
    tip_->setPlainText("<b>A & B</b>");
    EXPECT_EQ(label.getText(), "<b>A & B</b>");
}

TEST_F(TooltipTest, ShownItFollowsThePointerEachFrameAndHiddenItStops) {
    stage_->handleMouseMove(100, 50);
    tip_->setText("(1,2)");
    EXPECT_EQ(at(), std::pair(0.0, 0.0)) << "not placed before it is shown";
    tip_->show();
    EXPECT_TRUE(tip_->isVisible());
    EXPECT_EQ(at(), below(100, 50));

    stage_->handleMouseMove(180, 120);
    EXPECT_EQ(at(), below(100, 50)) << "placed on frames";
    frame();
    EXPECT_EQ(at(), below(180, 120));
    tip_->setText("(1000,2000)");  // wider: centred again at once
    EXPECT_EQ(at(), below(180, 120));

    tip_->hide();
    EXPECT_FALSE(tip_->isVisible());
    stage_->handleMouseMove(20, 20);
    frame();
    EXPECT_EQ(at(), below(180, 120));
}

TEST_F(TooltipTest, DrawsAWhiteBoxThatThePointerPassesThrough) {
    stage_->handleMouseMove(100, 50);
    tip_->setText("(1,2)");
    tip_->show();
    const auto [x, y] = below(100, 50);
    const double left = 30 + x, top = 40 + y;  // stage pixels
    const auto picture = stage_->renderToBitmap();
    // Inside the padding, left of the text, and well outside the box.
    EXPECT_EQ(picture->getPixel32(static_cast<int>(left + 2), static_cast<int>(top + tip_->getHeight() / 2)) & 0xFFFFFF,
              0xFFFFFFu);
    EXPECT_EQ(picture->getPixel32(static_cast<int>(left) - 3, static_cast<int>(top) - 3) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(stage_->hitTest(left + 2, top + 2), stage_.get());
}

}  // namespace
}  // namespace vqmap

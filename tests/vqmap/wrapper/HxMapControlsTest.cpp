#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FacadeFixture.hpp"
#include "vqmap/controls/ControlTheme.hpp"
#include "vqmap/controls/DoubleClickZoom.hpp"
#include "vqmap/controls/KeyboardHandler.hpp"
#include "vqmap/controls/ScaleBar.hpp"
#include "vqmap/controls/ZoomButtons.hpp"
#include "vqmap/platform/display/KeyboardEvent.hpp"

namespace vqmap::test {
namespace {

constexpr Point kPlus{25, 25};   // the "+" button's middle (margin 10, side 30)
constexpr Point kMinus{25, 55};  // the "-" button's

// The facade on stage with mouse input (a desktop), the controls added through its shortcuts.
class HxMapControlsTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        putOnStage(false);
    }
    void click(Point p) {
        stage_->handleMouseDown(p.x, p.y);
        stage_->handleMouseUp(p.x, p.y);
    }
    double unitsPerPixel() const { return hx_->getCurrentPixelResolution(); }
};

TEST_F(HxMapControlsTest, ZoomButtonsStepWholeLevelsAndGreyOutAtTheEndsOfTheLadder) {
    auto buttons = hx_->addZoomButtons();
    ASSERT_TRUE(buttons->isZoomInEnabled());
    click(kPlus);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 16);
    EXPECT_FALSE(buttons->isZoomInEnabled()) << "16 is the top of the ladder";
    EXPECT_NEAR(hx_->getCenterX(), kTaipeiX, 1e-6) << "about the view's centre";
    click(kPlus);
    EXPECT_TRUE(hx_->getMap().getAnimateActions().empty()) << "a disabled button queues nothing";

    // Two quick presses go two levels, the second counting from the first one's target.
    click(kMinus);
    frames(1);
    click(kMinus);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 14);

    // A jump to the bottom (no zoom signal) greys "-" too.
    hx_->setCenter(kTaipeiX, kTaipeiY, 12, "EPSG:900913");
    EXPECT_FALSE(buttons->isZoomOutEnabled());
    EXPECT_TRUE(buttons->isZoomInEnabled());
}

TEST_F(HxMapControlsTest, AThemeSizesAndPlacesTheButtons) {
    ControlTheme big;
    big.buttonSize = 44;
    big.margin = 0;
    auto buttons = hx_->addZoomButtons(big);
    EXPECT_EQ(buttons->getTheme(), big);
    click({22, 66});  // the middle of "-" at 44 pixels a side from the corner
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 14);
    click(kPlus);  // inside the bigger "+"
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 15);
}

TEST_F(HxMapControlsTest, APressOnAButtonNeitherPansTheMapNorTaps) {
    hx_->addMapOperation();
    hx_->addMapNavigation();
    hx_->addZoomButtons();
    int taps = 0;
    hx_->addMapTapListener(ListenerKey(this, 0), [&taps](Point, Coord) { ++taps; });
    stage_->handleMouseDown(kMinus.x, kMinus.y);
    for (int i = 1; i <= 4; ++i) {
        stage_->handleMouseMove(kMinus.x + 20 * i, kMinus.y + 20 * i);
        frames(1);
    }
    stage_->handleMouseUp(kMinus.x + 80, kMinus.y + 80);
    settle();
    EXPECT_NEAR(hx_->getCenterX(), kTaipeiX, 1e-6);
    EXPECT_NEAR(hx_->getCenterY(), kTaipeiY, 1e-6);
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 15) << "released off the button: no click";

    click(kMinus);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 14);
    EXPECT_EQ(taps, 0);
}

TEST_F(HxMapControlsTest, KeysPanByAQuarterViewZoomByWholeLevelsAndGoHome) {
    auto keys = hx_->addKeyboardHandler();
    const double step = 120 * unitsPerPixel();  // a quarter of the 480-pixel side
    struct Row {
        Key key;
        double dx, dy;  // view centre change in map units
    };
    for (const Row& row :
         {Row{Key::Left, -step, 0}, Row{Key::Right, step, 0}, Row{Key::Up, 0, step}, Row{Key::Down, 0, -step}}) {
        const double x = hx_->getCenterX();
        const double y = hx_->getCenterY();
        stage_->handleKeyDown(row.key);
        settle();
        EXPECT_NEAR(hx_->getCenterX() - x, row.dx, 1e-6) << static_cast<int>(row.key);
        EXPECT_NEAR(hx_->getCenterY() - y, row.dy, 1e-6) << static_cast<int>(row.key);
    }
    stage_->handleKeyDown(Key::Left);
    stage_->handleKeyDown(Key::Minus);
    stage_->handleKeyDown(Key::Minus);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 13);

    stage_->handleKeyDown(Key::Plus, KeyModifiers{false, false, true});
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 13) << "Ctrl held: the host's key";

    stage_->handleKeyDown(Key::Home);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 15);
    EXPECT_NEAR(hx_->getCenterX(), kTaipeiX, 1e-3);
    EXPECT_NEAR(hx_->getCenterY(), kTaipeiY, 1e-3);
    EXPECT_NEAR(keys->getHomeX(), kTaipeiX, 1e-6);
}

TEST_F(HxMapControlsTest, ADoubleClickZoomsInAboutThePointerUnlessACommandRuns) {
    hx_->addMapOperation();
    hx_->addDoubleClickZoom();
    const Point pointer{100, 150};
    const Coord under = hx_->inverse(pointer.x, pointer.y);
    click(pointer);
    scheduler_.advance(100);
    click(pointer);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 16);
    const Coord after = hx_->inverse(pointer.x, pointer.y);
    EXPECT_NEAR(after.x, under.x, 1e-3);
    EXPECT_NEAR(after.y, under.y, 1e-3);

    // Measuring: the double click ends the sketch, and the view stays.
    hx_->setCenter(kTaipeiX, kTaipeiY, 14, "EPSG:900913");
    hx_->runMeasureDistance([](double) {});
    tick();
    click(pointer);
    scheduler_.advance(100);
    click(pointer);
    settle();
    EXPECT_DOUBLE_EQ(hx_->getCurrentLevel(), 14);
}

// Expected lengths: the bar's metres per pixel are those of a 100-pixel line across the centre.
// Level 15 at y 2883000 on Web Mercator: the line's ends by
//   cs2cs -f %.12f EPSG:3857 EPSG:4326 (13527000 -+ 50 x 4.777314267, 2883000)
// and their distance by GeodSolve -i -p 6: 433.023481 m (level 12: 3464.187838 m).
TEST_F(HxMapControlsTest, TheScaleBarShowsARoundGeodesicLengthAndFollowsTheZoom) {
    auto bar = hx_->addScaleBar();
    EXPECT_EQ(bar->getMetres(), 200);
    EXPECT_NEAR(bar->getBarWidth(), 200 / 4.33023481, 1e-3);
    EXPECT_EQ(bar->getLabel(), "200 m");
    EXPECT_LT(bar->getY() + bar->getHeight(), 800) << "in the bottom-left corner";
    EXPECT_GT(bar->getY(), 700);

    hx_->zoomTo(hx_->getScreenCenter(), 12);
    settle();
    EXPECT_EQ(bar->getMetres(), 2000);
    EXPECT_NEAR(bar->getBarWidth(), 2000 / 34.64187838, 1e-3);
    EXPECT_EQ(bar->getLabel(), "2 km");
}

}  // namespace
}  // namespace vqmap::test

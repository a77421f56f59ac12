/*
 * Checks what a map reports and signals when its screen, scale, rotation, centre or extent is set,
 * and how it orders its display nodes, converts points and runs commands. The tests start from the
 * state the fixture leaves: a 480 by 800 screen centred on (kTaipeiX, kTaipeiY) at level 15. They
 * call the map directly and read the result back from the map, its space or its sprites, counting
 * signals in local variables. The expected numbers follow from that starting state, so a change to
 * the fixture's screen or levels shifts many of them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "support/MapFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/maps/ControlManager.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using MapView = test::MapFixture;

TEST_F(MapView, DisplayTreeHasTheLayersUnderTheControlsUnderTheCommandCanvas) {
    EXPECT_EQ(map_->getChildAt(0), &map_->getMapSprite());
    EXPECT_EQ(map_->getChildAt(1), &map_->getTopSprite());
    EXPECT_EQ(map_->getMapSprite().getChildAt(0), &map_->getRootLayer());
    EXPECT_EQ(map_->getTopSprite().getChildAt(0), map_->getControlManager().getCanvas().get());
    EXPECT_EQ(map_->getTopSprite().getChildAt(1), map_->getCommandManager().getCanvas().get());
    // The origin of the layers' sprite is the middle of the screen, 480 / 2 and 800 / 2.
    EXPECT_EQ(map_->getMapSprite().getX(), 240);
    EXPECT_EQ(map_->getMapSprite().getY(), 400);
    EXPECT_EQ(map_->getClipRect(), (Rect{0, 0, 480, 800}));
}

TEST_F(MapView, SetScreenSizesTheSpaceAndSignalsResize) {
    int resizes = 0;
    map_->onResize.add([&] { ++resizes; });
    map_->setScreen(800, 480);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(map_->getSpace().getSpanX(), 800);
    EXPECT_EQ(map_->getSpace().getSpanY(), 480);
    EXPECT_EQ(map_->getMapSprite().getX(), 400);
}

// The screen keeps its pixel size; the map's own units shrink with the display scale.
TEST_F(MapView, SetScaleDividesTheScreenByTheScaleOnce) {
    // 480 by 800 over 2 gives 240 by 400. The scale is absolute and does not multiply the one
    // before, so setScale(1) brings 480 back.
    map_->setScale(2);
    EXPECT_EQ(map_->getSpanX(), 240);
    EXPECT_EQ(map_->getSpanY(), 400);
    map_->setScale(2);
    EXPECT_EQ(map_->getSpanX(), 240) << "a second setScale(2) changes nothing";
    map_->setScale(1);
    EXPECT_EQ(map_->getSpanX(), 480);
}

TEST_F(MapView, SetScaleIgnoresAScaleWithoutSize) {
    map_->setScale(0);
    map_->setScale(-1);
    EXPECT_EQ(map_->getSpanX(), 480);
}

TEST_F(MapView, QuarterTurnGivesTheLayerRootTheTurnedBox) {
    map_->setScreen(800, 480);
    map_->setRotate(90);
    // The 800 by 480 screen turned by 90 degrees is covered by a box of 480 by 800. The tolerance
    // absorbs rounding in the rotation.
    EXPECT_NEAR(map_->getSpace().getSpanX(), 480, 1e-9);
    EXPECT_NEAR(map_->getSpace().getSpanY(), 800, 1e-9);
    EXPECT_EQ(map_->getSpanX(), 800) << "the screen itself is not turned";
}

TEST_F(MapView, SetCenterClampsTheLevelAndOnlySignalsRedraw) {
    int redraws = 0;
    map_->onRedraw.add([&] { ++redraws; });
    // The levels run from 12 to 16 here, so 99 ends at 16 and 3 at 12.
    map_->setCenter(kTaipeiX, kTaipeiY, 99);
    EXPECT_EQ(map_->getCurrentLevel(), 16);
    map_->setCenter(kTaipeiX, kTaipeiY, 3);
    EXPECT_EQ(map_->getCurrentLevel(), 12);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(moves_.empty());
    EXPECT_TRUE(zooms_.empty());
}

TEST_F(MapView, SetCenterAndSetExtentIgnoreNonNumbers) {
    int redraws = 0;
    map_->onRedraw.add([&] { ++redraws; });
    // The four calls carry one bad value each: the x, the level, a box's lower y and its upper x.
    // One is enough to drop the whole call, so centre, level and redraw count stay as they were.
    map_->setCenter(std::nan(""), kTaipeiY, 14);
    map_->setCenter(kTaipeiX, kTaipeiY, std::nan(""));
    // As a box read from a text with a non-numeric piece has it.
    map_->setExtent(Extent{kTaipeiX, std::nan(""), kTaipeiX + 1000, kTaipeiY});
    map_->setExtent(Extent{kTaipeiX, kTaipeiY, std::numeric_limits<double>::infinity(), kTaipeiY + 1000});
    EXPECT_EQ(map_->getCenterX(), kTaipeiX);
    EXPECT_EQ(map_->getCenterY(), kTaipeiY);
    EXPECT_EQ(map_->getCurrentLevel(), 15);
    EXPECT_EQ(redraws, 0);
}

TEST_F(MapView, SetExtentShowsTheBoxAtItsBestLevel) {
    // The resolution is read before the extent changes it. A box of 960 by 1600 pixels is twice
    // the screen each way, so it fits one level below 15, and its middle lies 480 * r east of its
    // left edge.
    const double r = map_->getSpace().getCurrentPixelResolution();
    map_->setExtent(Extent{kTaipeiX, kTaipeiY, kTaipeiX + 960 * r, kTaipeiY + 1600 * r});
    EXPECT_NEAR(map_->getCurrentLevel(), 14, 1e-9);
    EXPECT_NEAR(map_->getCenterX(), kTaipeiX + 480 * r, 1e-6);
}

struct ViewRow {
    const char* name;
    double rotation;
    Point east100;  // stage point of the map point 100 pixels east of the centre
};

class MapConversions : public test::MapFixture, public ::testing::WithParamInterface<ViewRow> {};

// Unrotated, the point 100 pixels east lands at 240 + 100 = 340, 400. At 90 degrees the offset
// (100, 0) becomes (0, 100), since stage y grows downwards, which gives 240, 500.
TEST_P(MapConversions, ForwardAndInverseFollowTheRotation) {
    putOnStage();
    map_->setRotate(GetParam().rotation);
    const double r = map_->getSpace().getCurrentPixelResolution();
    const Point centre = map_->getScreenCenter();
    EXPECT_NEAR(centre.x, 240, 1e-9);
    EXPECT_NEAR(centre.y, 400, 1e-9);
    const Point p = map_->forward(kTaipeiX + 100 * r, kTaipeiY);
    EXPECT_NEAR(p.x, GetParam().east100.x, 1e-6);
    EXPECT_NEAR(p.y, GetParam().east100.y, 1e-6);
    const Coord back = map_->inverse(p.x, p.y);
    EXPECT_NEAR(back.x, kTaipeiX + 100 * r, 1e-6);
    EXPECT_NEAR(back.y, kTaipeiY, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, MapConversions,
                         ::testing::Values(ViewRow{"Unrotated", 0, Point{340, 400}},
                                           ViewRow{"QuarterTurnClockwise", 90, Point{240, 500}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapView, MapReadyFiresOnceWhenFirstOnStageAndLaterListenersAreCalledAtOnce) {
    int early = 0, late = 0, signal = 0;
    map_->addMapReadyListener([&] { ++early; });
    map_->onMapReady.add([&] { ++signal; });
    EXPECT_EQ(early, 0);
    putOnStage();
    // Leaving the stage and returning must not signal a second time, so the early counters stay at
    // 1.
    stage_->removeChild(map_.get());
    putOnStage();
    map_->addMapReadyListener([&] { ++late; });
    EXPECT_EQ(early, 1);
    EXPECT_EQ(signal, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(map_->onMapReady.getNumListeners(), 0u);
}

TEST_F(MapView, BitmapShowsTheBackgroundWithoutTheTopNode) {
    // The marker covers the whole screen in red on the top sprite, so finding the background
    // colour at (10, 10) proves that the sprite was left out of the bitmap.
    auto marker = std::make_shared<DisplayNode>();
    marker->graphics().beginFill(0xFF0000);
    marker->graphics().drawRect(0, 0, 480, 800);
    marker->graphics().endFill();
    map_->getTopSprite().addChild(marker);
    auto bitmap = map_->getBitmapData();
    EXPECT_EQ(bitmap->getWidth(), 480);
    EXPECT_EQ(bitmap->getHeight(), 800);
    EXPECT_EQ(bitmap->getPixel32(10, 10), 0xFF99B3CCu);
    EXPECT_TRUE(map_->getTopSprite().isVisible());
}

TEST_F(MapView, CommandsRunOnThisMapOneAtATime) {
    auto first = std::make_shared<Command>();
    map_->executeCommand(first);
    EXPECT_EQ(first->getMap(), map_.get());
    EXPECT_TRUE(first->isRunning());
    map_->executeCommand(std::make_shared<Command>());
    EXPECT_FALSE(first->isRunning());
    map_->cancelCommand();
    EXPECT_EQ(map_->getCommandManager().getCommand(), nullptr);
}

}  // namespace
}  // namespace vqmap

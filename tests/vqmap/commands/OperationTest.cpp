#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CommandsFixture.hpp"
#include "vqmap/commands/draw/DrawEnvelope.hpp"
#include "vqmap/commands/operation/PickPoint.hpp"
#include "vqmap/commands/operation/ZoomEnvelope.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::CommandsFixture;
using test::Input;
using test::PrintTo;
using test::rowName;

struct ZoomRow {
    const char* name;
    Point from, to;  // the dragged box, stage pixels
    double startLevel;
    double endLevel;
    double centreTolerancePixels;  // negative: the centre is not checked
};

class ZoomToBox : public CommandsFixture, public ::testing::WithParamInterface<ZoomRow> {};

TEST_P(ZoomToBox, ZoomsToTheBoxAndRemovesItWhileTheZoomRuns) {
    const ZoomRow& row = GetParam();
    start(Input::Touch, mercator(), {kTaipeiX, kTaipeiY}, row.startLevel);
    const Coord centre = at({(row.from.x + row.to.x) / 2, (row.from.y + row.to.y) / 2});
    const Coord corner1 = at(row.from), corner2 = at(row.to);
    auto zoom = std::make_shared<ZoomEnvelope>(layer_);
    bool boxOnLayerAtTheEnd = true;
    bool zoomRunningAtTheEnd = false;
    zoom->onSuccess.add([&](Command&) {
        boxOnLayerAtTheEnd = !layer_->getFeatures().empty();
        zoomRunningAtTheEnd = !map_->isAtRest();
    });
    map_->executeCommand(zoom);
    tick();
    dragBox(row.from, row.to);
    tick();
    ASSERT_FALSE(zoom->isRunning());
    EXPECT_FALSE(boxOnLayerAtTheEnd);
    EXPECT_TRUE(zoomRunningAtTheEnd);
    settle();
    EXPECT_NEAR(map_->getCurrentLevel(), row.endLevel, 1e-9);
    for (const Coord& c : {corner1, corner2}) {
        const Point p = map_->forward(c.x, c.y);
        constexpr double e = 1e-6;  // the half-view box fills the view exactly, up to rounding
        EXPECT_TRUE(p.x >= -e && p.x <= 480 + e && p.y >= -e && p.y <= 800 + e) << p.x << ", " << p.y;
    }
    if (row.centreTolerancePixels < 0) return;
    const double tolerance = row.centreTolerancePixels * map_->getSpace().getCurrentPixelResolution();
    EXPECT_NEAR(map_->getCenterX(), centre.x, tolerance);
    EXPECT_NEAR(map_->getCenterY(), centre.y, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZoomToBox,
                         ::testing::Values(
                             // Half the view each way: one level in, the box's centre in the middle.
                             ZoomRow{"HalfTheViewOffCentre", {40, 100}, {280, 500}, 15, 16, 0.01},
                             // 100 x 150 pixels from level 13 fits best at 15.26; the map then snaps to 15 about the
                             // zoom's point, which moves the centre off the box's but keeps the box in view.
                             ZoomRow{"SmallBoxSnapsToTheWholeLevelBelow", {300, 150}, {200, 300}, 13, 15, -1},
                             // A press without a drag has no size: the level stays and the map pans there (moves are
                             // whole pixels, each step's remainder dropped, so the centre comes within a few).
                             ZoomRow{"PressWithoutDragPansThere", {300, 500}, {300, 500}, 15, 15, 5}),
                         rowName<ZoomRow>);

TEST_F(CommandsFixture, ZoomToBoxCancelledBeforeThePressLeavesTheMapFreeAndUnzoomed) {
    startMercator(Input::Mouse);
    const double x = map_->getCenterX(), level = map_->getCurrentLevel();
    auto zoom = std::make_shared<ZoomEnvelope>(layer_);
    map_->executeCommand(zoom);
    tick();
    ASSERT_TRUE(map_->isFrozen());
    map_->cancelCommand();
    EXPECT_FALSE(map_->isFrozen());
    settle();
    EXPECT_EQ(map_->getCurrentLevel(), level);
    EXPECT_EQ(map_->getCenterX(), x);
    EXPECT_TRUE(layer_->getFeatures().empty());
    // The map pans again under a drag.
    press({200, 400});
    frames(1);
    drag({100, 400});
    frames(1);
    release({100, 400});
    settle();
    EXPECT_GT(map_->getCenterX(), x);
}

class Pick : public CommandsFixture, public ::testing::WithParamInterface<Input> {};

// The pin's own click handling is its layer's; the pick still gets the tap.
TEST_P(Pick, TapOnAPinIsRecorded) {
    startMercator(GetParam());
    const Point p{150, 250};
    layer_->addFeature(std::make_shared<Feature>(std::make_shared<Envelope>(at({140, 240}), at({160, 260}))));
    frames(1);
    ASSERT_NE(stage_->hitTest(p.x, p.y), map_.get());
    auto pick = std::make_shared<PickPoint>();
    int successes = 0;
    pick->onSuccess.add([&](Command&) { ++successes; });
    map_->executeCommand(pick);
    tap(p);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(pick->getContext()->point, p);
    EXPECT_EQ(pick->getContext()->coord, at(p));
    EXPECT_EQ(map_->onTap.getNumListeners(), 0u);
}

TEST_P(Pick, DoubleTapEndsThePickAtItsFirstTouch) {
    startMercator(GetParam());
    auto pick = std::make_shared<PickPoint>();
    int successes = 0;
    pick->onSuccess.add([&](Command&) { ++successes; });
    map_->executeCommand(pick);
    press({100, 100});
    scheduler_.advance(50);
    release({100, 100});
    EXPECT_EQ(successes, 1);
    scheduler_.advance(50);
    press({100, 100});
    scheduler_.advance(50);
    release({100, 100});
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(pick->getContext()->coord, at({100, 100}));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Pick, ::testing::Values(Input::Touch, Input::Mouse), test::inputName);

}  // namespace
}  // namespace vqmap

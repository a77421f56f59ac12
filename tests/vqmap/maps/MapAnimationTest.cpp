/*
 * Checks how a map turns moves and zooms into queued steps and plays them back one per frame.
 * Calls such as moveBy, zoomBy and animateToExtent fill the queue, frames(n) lets n frames pass,
 * and settle() plays out what is left. The steps that ran are read from moves_ and zooms_ of the
 * shared fixture, and the calls made on a layer from layer_. Steps run only while the map is on
 * stage, so putOnStage() must come before the frames that are expected to move it. Each
 * parameterised suite takes its cases from the table below it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/MapFixture.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/workers/MoveAction.hpp"

namespace vqmap {
namespace {

using test::MapFixture;

using MapAnimation = MapFixture;

// One moveBy call and the exact steps it must queue. An empty list means that nothing is queued
// and the move counter stays 0.
struct MoveByRow {
    const char* name;
    double dx, dy;
    std::vector<std::pair<double, double>> steps;
};

class MoveByQueues : public MapFixture, public ::testing::WithParamInterface<MoveByRow> {};

// One step per 5 pixels of the longer axis, at most 4, each truncated toward zero.
TEST_P(MoveByQueues, StepsAsTheRuleGives) {
    map_->moveBy(GetParam().dx, GetParam().dy);
    std::vector<std::pair<double, double>> steps;
    // The map is not on stage here, so no step is consumed and the queue can be read whole. The
    // cast is to a reference: an action of another type throws std::bad_cast and so fails the
    // test.
    for (const auto& action : map_->getAnimateActions()) {
        const auto& move = dynamic_cast<const MoveAction&>(*action);
        steps.emplace_back(move.dx, move.dy);
    }
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(map_->getMoveCounter(), static_cast<std::int32_t>(GetParam().steps.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveByQueues,
    ::testing::Values(
        MoveByRow{"TwentyPixelsFourStepsOfFive", 20, 0, {{5, 0}, {5, 0}, {5, 0}, {5, 0}}},
        MoveByRow{"ThirteenPixelsTwoStepsOfSix", 13, 0, {{6, 0}, {6, 0}}},
        MoveByRow{"BelowFivePixelsNothing", 4, 4, {}},
        MoveByRow{"LongLeftMoveFourStepsShortAxisTruncated", -100, 3, {{-25, 0}, {-25, 0}, {-25, 0}, {-25, 0}}},
        MoveByRow{"JustBelowFifteenPixelsThreeStepsByTheProduct", 14.999999999999998, 0, {{4, 0}, {4, 0}, {4, 0}}},
        MoveByRow{"NaNNothing", std::nan(""), 0, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapAnimation, MoveByThirteenMovesTheCentreTwelvePixelsWestOverTwoFrames) {
    putOnStage();
    const double x0 = map_->getCenterX();
    const double resolution = map_->getSpace().getCurrentPixelResolution();
    map_->moveBy(13, 0);
    frames(2);
    ASSERT_EQ(moves_.size(), 2u);
    // A run of steps is bracketed by its flags: the opening step alone carries first, the closing
    // step alone carries last.
    EXPECT_TRUE(moves_[0].first && !moves_[0].last);
    EXPECT_TRUE(!moves_[1].first && moves_[1].last);
    // 13 pixels make two steps of 6.5 truncated to 6, so 12 pixels are travelled and one is lost.
    // The picture moves east under the screen, so the centre's x falls by 12 times the map units
    // per pixel.
    EXPECT_NEAR(map_->getCenterX(), x0 - 12 * resolution, 1e-6);
}

TEST_F(MapAnimation, ExactlyOneQueuedStepRunsPerFrame) {
    putOnStage();
    map_->moveBy(20, 0);
    map_->zoomBy(Point{240, 400}, 1);
    // Four move steps and four zoom steps wait in the same queue. Its length is checked before
    // each frame and must fall 8, 7, 6 and so on to 1, so steps of different kinds are neither
    // merged nor run in the same frame.
    for (std::size_t left = 8; left > 0; --left) {
        ASSERT_EQ(map_->getAnimateActions().size(), left);
        frames(1);
    }
    EXPECT_EQ(moves_.size(), 4u);
    EXPECT_EQ(zooms_.size(), 4u);
}

TEST_F(MapAnimation, NothingRunsBeforeTheMapIsOnStage) {
    map_->moveBy(20, 0);
    // Frames that pass off stage must leave the queue as it is: the 4 steps are kept, not dropped,
    // and the first frame on stage takes one of them.
    frames(5);
    EXPECT_EQ(map_->getAnimateActions().size(), 4u);
    putOnStage();
    frames(1);
    EXPECT_EQ(map_->getAnimateActions().size(), 3u);
}

TEST_F(MapAnimation, ZoomByOneIsFourQuarterStepsFlaggedFirstAndLast) {
    putOnStage();
    map_->zoomBy(Point{240, 400}, 1);
    // The counter holds the zoom steps still to run, so it reads 4 before the first frame.
    EXPECT_EQ(map_->getZoomCounter(), 4);
    frames(4);
    ASSERT_EQ(zooms_.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // An exact comparison is right here because 1 / 4 has an exact binary form.
        EXPECT_EQ(zooms_[i].delta, 0.25);
        EXPECT_EQ(zooms_[i].first, i == 0);
        EXPECT_EQ(zooms_[i].last, i == 3);
    }
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-12);
    EXPECT_TRUE(map_->getAnimateActions().empty()) << "a whole level needs no snap";
}

TEST_F(MapAnimation, OverlappingMovesGiveOneFirstAndOneLastFlag) {
    putOnStage();
    map_->moveBy(20, 0);
    frames(2);
    // Two of the first four steps are still queued at this point, so the second move joins a run
    // in progress. Had the queue emptied first, the new steps would form a run of their own with
    // their own flags.
    map_->moveBy(0, 20);
    settle();
    ASSERT_EQ(moves_.size(), 8u);
    int firsts = 0, lasts = 0;
    for (const auto& m : moves_) {
        firsts += m.first;
        lasts += m.last;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(lasts, 1);
    EXPECT_TRUE(moves_.front().first);
    EXPECT_TRUE(moves_.back().last);
    // The layer hears of the whole run of 8 steps as one movement: one start and one stop, not a
    // pair for each moveBy.
    EXPECT_EQ(layer_->count("startMove"), 1);
    EXPECT_EQ(layer_->count("stopMove"), 1);
}

// A zoom from level 15, and what the map adds by itself once that zoom has ended.
struct SnapRow {
    const char* name;
    double delta;      // from level 15
    int furtherSteps;  // queued by the snap when the zoom ends
    double finalLevel;
};

class ZoomSnap : public MapFixture, public ::testing::WithParamInterface<SnapRow> {};

TEST_P(ZoomSnap, FinishedZoomSnapsToTheNearestWholeLevelUnlessWithinATenth) {
    putOnStage();
    map_->zoomBy(map_->getScreenCenter(), GetParam().delta);
    // Four frames play exactly the requested zoom. The snap is queued by the step that ends it, so
    // its steps already show in the counter although none has run.
    frames(4);
    EXPECT_NEAR(map_->getCurrentLevel(), 15 + GetParam().delta, 1e-9);
    EXPECT_EQ(map_->getZoomCounter(), GetParam().furtherSteps);
    settle();
    EXPECT_NEAR(map_->getCurrentLevel(), GetParam().finalLevel, 1e-9);
    EXPECT_EQ(zooms_.size(), 4u + static_cast<std::size_t>(GetParam().furtherSteps));
}

// Ending at 15.7 leaves 0.3 to go up to 16, which takes four more steps. Ending at 15.95 is only
// 0.05 from 16, less than a tenth, so no step follows and the level stays fractional.
INSTANTIATE_TEST_SUITE_P(Table, ZoomSnap,
                         ::testing::Values(SnapRow{"EndingAt15_7SnapsUpTo16", 0.7, 4, 16},
                                           SnapRow{"EndingAt15_3SnapsDownTo15", 0.3, 4, 15},
                                           SnapRow{"EndingAt15_5RoundsHalfUp", 0.5, 4, 16},
                                           SnapRow{"Ending0_05BelowAWholeLevelStays", 0.95, 0, 15.95}),
                         [](const auto& row) { return std::string(row.param.name); });

// A level range, a zoom inside it that may run into one of its ends, and the level where the map
// must rest.
struct RangeEndRow {
    const char* name;
    double minLevel, maxLevel, startLevel, delta, endLevel;
};

class SnapAtARangeEnd : public MapFixture, public ::testing::WithParamInterface<RangeEndRow> {};

// The whole level beyond a fractional end of the range cannot be reached: the zoom stops at the
// end and comes to rest there instead of snapping towards it for ever.
TEST_P(SnapAtARangeEnd, ZoomClampedAtAFractionalEndComesToRest) {
    const RangeEndRow& row = GetParam();
    // The range is given through the settings at construction, so each row builds a map of its
    // own, and does so before putOnStage() puts it on the stage.
    map_ = std::make_shared<Map>(Settings(0x99B3CC, 256, 2, "EPSG:900913", row.minLevel, row.maxLevel, -kEdge, -kEdge,
                                          kEdge, kEdge, 156543.0339));
    map_->setScreen(480, 800);
    map_->setCenter(kTaipeiX, kTaipeiY, row.startLevel);
    putOnStage();
    map_->zoomBy(map_->getScreenCenter(), row.delta);
    // Four frames for the zoom and eight to spare, enough for one snap of four steps. A map that
    // queued snap after snap would still have steps waiting here.
    frames(12);
    ASSERT_TRUE(map_->getAnimateActions().empty()) << row.name;
    EXPECT_NEAR(map_->getCurrentLevel(), row.endLevel, 1e-9) << row.name;
    map_->zoomBy(map_->getScreenCenter(), row.delta);
    // freeze() runs the queue until it is empty, including steps queued meanwhile, so an endless
    // chain of snaps would hang the test here rather than fail an expectation.
    map_->freeze();  // returns: the snaps come to an end
    EXPECT_TRUE(map_->getAnimateActions().empty()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SnapAtARangeEnd,
                         ::testing::Values(RangeEndRow{"FractionalMaximum", 12, 16.5, 16, 1, 16.5},
                                           RangeEndRow{"FractionalMinimum", 12.4, 16, 13, -1, 12.4},
                                           RangeEndRow{"InsideTheRangeStillSnapsWhole", 12, 16.5, 14, 0.7, 15}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapAnimation, LayersAreRefreshedOnceAfterTheViewComesToRest) {
    putOnStage();
    map_->moveBy(20, 0);
    frames(4);
    EXPECT_EQ(layer_->count("refresh"), 0) << "the refresh waits for a frame with an empty queue";
    frames(1);
    EXPECT_EQ(layer_->count("refresh"), 1);
    // Further idle frames must not refresh again, since the map is no longer dirty.
    frames(5);
    EXPECT_EQ(layer_->count("refresh"), 1);
    EXPECT_FALSE(map_->isMapDirty());
}

TEST_F(MapAnimation, FreezeAppliesEveryQueuedStepBeforeReturning) {
    putOnStage();
    map_->moveBy(20, 0);
    map_->moveBy(0, -10);  // 2 steps: 6 queued in all
    const double x0 = map_->getCenterX(), y0 = map_->getCenterY();
    const double r = map_->getSpace().getCurrentPixelResolution();
    map_->freeze();
    EXPECT_TRUE(map_->getAnimateActions().empty());
    EXPECT_EQ(moves_.size(), 6u);
    // The steps are 4 of (5, 0) and 2 of (0, -5), none of them truncated, so the centre ends
    // exactly 20 pixels west and 10 pixels south. Map y grows northwards while screen y grows
    // downwards, which is why both terms are subtracted.
    EXPECT_NEAR(map_->getCenterX(), x0 - 20 * r, 1e-6);
    EXPECT_NEAR(map_->getCenterY(), y0 - 10 * r, 1e-6);
    EXPECT_TRUE(map_->isFrozen());
}

TEST_F(MapAnimation, FreezeRunsTheStepsASnapQueuesMeanwhile) {
    putOnStage();
    map_->zoomBy(map_->getScreenCenter(), 0.7);
    // The queue holds 4 steps when freeze() starts. The last one reaches 15.7 and queues 4 more
    // towards 16, and these must run too, or the map would be frozen between levels.
    map_->freeze();
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-9);
    EXPECT_EQ(zooms_.size(), 8u);
}

TEST_F(MapAnimation, StepsQueuedWhileFrozenAreConsumedWithoutEffect) {
    putOnStage();
    map_->freeze();
    const double x0 = map_->getCenterX();
    map_->moveBy(20, 0);
    map_->zoomBy(map_->getScreenCenter(), 1);
    // One frame for each of the 4 move and 4 zoom steps. They leave the queue and bring both
    // counters back to 0, but no move or zoom is signalled and the view stays exactly where it
    // was.
    frames(8);
    EXPECT_TRUE(map_->getAnimateActions().empty());
    EXPECT_EQ(map_->getMoveCounter(), 0);
    EXPECT_EQ(map_->getZoomCounter(), 0);
    EXPECT_TRUE(moves_.empty());
    EXPECT_TRUE(zooms_.empty());
    EXPECT_EQ(map_->getCenterX(), x0);
    EXPECT_EQ(map_->getCurrentLevel(), 15);

    // After thawing, only the new move may run; a leftover from the frozen time would make the
    // count differ from 4.
    map_->defreeze();
    map_->moveBy(20, 0);
    frames(4);
    EXPECT_EQ(moves_.size(), 4u);
}

TEST_F(MapAnimation, AnimateToExtentAtTheBestLevelOnlyMoves) {
    putOnStage();
    // 16 is the deepest level of the fixture's map, so a box of no width and 50 pixels of height
    // cannot ask for a deeper one.
    map_->setCenter(kTaipeiX, kTaipeiY, 16);
    const double r = map_->getSpace().getCurrentPixelResolution();
    // A zero-width box 100 pixels east of the centre: its best level is the current one.
    const double x = kTaipeiX + 100 * r;
    map_->animateToExtent(Extent{x, kTaipeiY, x, kTaipeiY + 50 * r});
    settle();
    EXPECT_TRUE(zooms_.empty());
    EXPECT_NEAR(map_->getCenterX(), x, 1e-6);
    // With no zoom step run, the level has not been touched by arithmetic and can be compared
    // exactly.
    EXPECT_EQ(map_->getCurrentLevel(), 16);
}

TEST_F(MapAnimation, AnimateToExtentZoomsUntilTheBoxFillsTheScreenAroundItsMiddle) {
    putOnStage();
    const double r = map_->getSpace().getCurrentPixelResolution();
    // 240 x 400 pixels at level 15, off centre: fits the 480 x 800 screen one level deeper.
    const Extent box{kTaipeiX + 30 * r, kTaipeiY - 100 * r, kTaipeiX + 270 * r, kTaipeiY + 300 * r};
    map_->animateToExtent(box);
    settle();
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-9);
    // The middle of the box is (30 + 270) / 2 = 150 pixels east and (-100 + 300) / 2 = 100 pixels
    // north, in pixels of level 15. That is why r is read before the animation changes the level.
    EXPECT_NEAR(map_->getCenterX(), kTaipeiX + 150 * r, 1e-6);
    EXPECT_NEAR(map_->getCenterY(), kTaipeiY + 100 * r, 1e-6);
}

// The level asked for, and whether reaching it from level 15 takes any zoom step.
struct CenterRow {
    const char* name;
    double level;
    bool zooms;
};

class AnimateToCenter : public MapFixture, public ::testing::WithParamInterface<CenterRow> {};

TEST_P(AnimateToCenter, EndsWithTheTargetAtTheCentre) {
    putOnStage();
    const double r = map_->getSpace().getCurrentPixelResolution();
    const double x = kTaipeiX - 160 * r, y = kTaipeiY + 80 * r;
    map_->animateToCenter(x, y, GetParam().level);
    settle();
    EXPECT_EQ(!zooms_.empty(), GetParam().zooms);
    // A request for level 20 ends at the maximum of 16, and the target must still come to the
    // centre.
    EXPECT_NEAR(map_->getCurrentLevel(), std::min(GetParam().level, 16.0), 1e-9);
    EXPECT_NEAR(map_->getCenterX(), x, 1e-6);
    EXPECT_NEAR(map_->getCenterY(), y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimateToCenter,
                         ::testing::Values(CenterRow{"SameLevelOnlyMoves", 15, false},
                                           CenterRow{"DeeperLevelZooms", 16, true},
                                           CenterRow{"ShallowerLevelZooms", 13, true},
                                           CenterRow{"LevelAboveTheRangeIsClamped", 20, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "vqmap/space/Space.hpp"
#include "support/MapFixture.hpp"
#include "vqmap/workers/MoveAction.hpp"

namespace vqmap {
namespace {

using test::MapFixture;

using MapAnimation = MapFixture;

struct MoveByRow {
    const char* name;
    double dx, dy;
    std::vector<std::pair<double, double>> steps;
};

class MoveByQueues : public MapFixture, public ::testing::WithParamInterface<MoveByRow> {};

// One step per 5 pixels of the longer axis, at most 4, each truncated toward zero.
TEST_P(MoveByQueues, StepsAsTheRuleGives) {
    map->moveBy(GetParam().dx, GetParam().dy);
    std::vector<std::pair<double, double>> steps;
    for (const auto& action : map->getAnimateActions()) {
        const auto& move = dynamic_cast<const MoveAction&>(*action);
        steps.emplace_back(move.dx, move.dy);
    }
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(map->getMoveCounter(), static_cast<std::int32_t>(GetParam().steps.size()));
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
    const double x0 = map->getCenterX();
    const double resolution = map->getSpace().getCurrentPixelResolution();
    map->moveBy(13, 0);
    frames(2);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(moves[0].first && !moves[0].last);
    EXPECT_TRUE(!moves[1].first && moves[1].last);
    EXPECT_NEAR(map->getCenterX(), x0 - 12 * resolution, 1e-6);
}

TEST_F(MapAnimation, ExactlyOneQueuedStepRunsPerFrame) {
    putOnStage();
    map->moveBy(20, 0);
    map->zoomBy(Point{240, 400}, 1);
    for (std::size_t left = 8; left > 0; --left) {
        ASSERT_EQ(map->getAnimateActions().size(), left);
        frames(1);
    }
    EXPECT_EQ(moves.size(), 4u);
    EXPECT_EQ(zooms.size(), 4u);
}

TEST_F(MapAnimation, NothingRunsBeforeTheMapIsOnStage) {
    map->moveBy(20, 0);
    frames(5);
    EXPECT_EQ(map->getAnimateActions().size(), 4u);
    putOnStage();
    frames(1);
    EXPECT_EQ(map->getAnimateActions().size(), 3u);
}

TEST_F(MapAnimation, ZoomByOneIsFourQuarterStepsFlaggedFirstAndLast) {
    putOnStage();
    map->zoomBy(Point{240, 400}, 1);
    EXPECT_EQ(map->getZoomCounter(), 4);
    frames(4);
    ASSERT_EQ(zooms.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zooms[i].delta, 0.25);
        EXPECT_EQ(zooms[i].first, i == 0);
        EXPECT_EQ(zooms[i].last, i == 3);
    }
    EXPECT_NEAR(map->getCurrentLevel(), 16, 1e-12);
    EXPECT_TRUE(map->getAnimateActions().empty()) << "a whole level needs no snap";
}

TEST_F(MapAnimation, OverlappingMovesGiveOneFirstAndOneLastFlag) {
    putOnStage();
    map->moveBy(20, 0);
    frames(2);
    map->moveBy(0, 20);
    settle();
    ASSERT_EQ(moves.size(), 8u);
    int firsts = 0, lasts = 0;
    for (const auto& m : moves) {
        firsts += m.first;
        lasts += m.last;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(lasts, 1);
    EXPECT_TRUE(moves.front().first);
    EXPECT_TRUE(moves.back().last);
    EXPECT_EQ(layer->count("startMove"), 1);
    EXPECT_EQ(layer->count("stopMove"), 1);
}

struct SnapRow {
    const char* name;
    double delta;      // from level 15
    int furtherSteps;  // queued by the snap when the zoom ends
    double finalLevel;
};

class ZoomSnap : public MapFixture, public ::testing::WithParamInterface<SnapRow> {};

TEST_P(ZoomSnap, FinishedZoomSnapsToTheNearestWholeLevelUnlessWithinATenth) {
    putOnStage();
    map->zoomBy(map->getScreenCenter(), GetParam().delta);
    frames(4);
    EXPECT_NEAR(map->getCurrentLevel(), 15 + GetParam().delta, 1e-9);
    EXPECT_EQ(map->getZoomCounter(), GetParam().furtherSteps);
    settle();
    EXPECT_NEAR(map->getCurrentLevel(), GetParam().finalLevel, 1e-9);
    EXPECT_EQ(zooms.size(), 4u + static_cast<std::size_t>(GetParam().furtherSteps));
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomSnap,
                         ::testing::Values(SnapRow{"EndingAt15_7SnapsUpTo16", 0.7, 4, 16},
                                           SnapRow{"EndingAt15_3SnapsDownTo15", 0.3, 4, 15},
                                           SnapRow{"EndingAt15_5RoundsHalfUp", 0.5, 4, 16},
                                           SnapRow{"Ending0_05BelowAWholeLevelStays", 0.95, 0, 15.95}),
                         [](const auto& row) { return std::string(row.param.name); });

struct RangeEndRow {
    const char* name;
    double minLevel, maxLevel, startLevel, delta, endLevel;
};

class SnapAtARangeEnd : public MapFixture, public ::testing::WithParamInterface<RangeEndRow> {};

// The whole level beyond a fractional end of the range cannot be reached: the zoom stops at the
// end and comes to rest there instead of snapping towards it for ever.
TEST_P(SnapAtARangeEnd, ZoomClampedAtAFractionalEndComesToRest) {
    const RangeEndRow& row = GetParam();
    map = std::make_shared<Map>(Settings(0x99B3CC, 256, 2, "EPSG:900913", row.minLevel, row.maxLevel, -kEdge, -kEdge,
                                         kEdge, kEdge, 156543.0339));
    map->setScreen(480, 800);
    map->setCenter(kTaipeiX, kTaipeiY, row.startLevel);
    putOnStage();
    map->zoomBy(map->getScreenCenter(), row.delta);
    frames(12);
    ASSERT_TRUE(map->getAnimateActions().empty()) << row.name;
    EXPECT_NEAR(map->getCurrentLevel(), row.endLevel, 1e-9) << row.name;
    map->zoomBy(map->getScreenCenter(), row.delta);
    map->freeze();  // returns: the snaps come to an end
    EXPECT_TRUE(map->getAnimateActions().empty()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SnapAtARangeEnd,
                         ::testing::Values(RangeEndRow{"FractionalMaximum", 12, 16.5, 16, 1, 16.5},
                                           RangeEndRow{"FractionalMinimum", 12.4, 16, 13, -1, 12.4},
                                           RangeEndRow{"InsideTheRangeStillSnapsWhole", 12, 16.5, 14, 0.7, 15}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapAnimation, LayersAreRefreshedOnceAfterTheViewComesToRest) {
    putOnStage();
    map->moveBy(20, 0);
    frames(4);
    EXPECT_EQ(layer->count("refresh"), 0) << "the refresh waits for a frame with an empty queue";
    frames(1);
    EXPECT_EQ(layer->count("refresh"), 1);
    frames(5);
    EXPECT_EQ(layer->count("refresh"), 1);
    EXPECT_FALSE(map->isMapDirty());
}

TEST_F(MapAnimation, FreezeAppliesEveryQueuedStepBeforeReturning) {
    putOnStage();
    map->moveBy(20, 0);
    map->moveBy(0, -10);  // 2 steps: 6 queued in all
    const double x0 = map->getCenterX(), y0 = map->getCenterY();
    const double r = map->getSpace().getCurrentPixelResolution();
    map->freeze();
    EXPECT_TRUE(map->getAnimateActions().empty());
    EXPECT_EQ(moves.size(), 6u);
    EXPECT_NEAR(map->getCenterX(), x0 - 20 * r, 1e-6);
    EXPECT_NEAR(map->getCenterY(), y0 - 10 * r, 1e-6);
    EXPECT_TRUE(map->isFrozen());
}

TEST_F(MapAnimation, FreezeRunsTheStepsASnapQueuesMeanwhile) {
    putOnStage();
    map->zoomBy(map->getScreenCenter(), 0.7);
    map->freeze();
    EXPECT_NEAR(map->getCurrentLevel(), 16, 1e-9);
    EXPECT_EQ(zooms.size(), 8u);
}

TEST_F(MapAnimation, StepsQueuedWhileFrozenAreConsumedWithoutEffect) {
    putOnStage();
    map->freeze();
    const double x0 = map->getCenterX();
    map->moveBy(20, 0);
    map->zoomBy(map->getScreenCenter(), 1);
    frames(8);
    EXPECT_TRUE(map->getAnimateActions().empty());
    EXPECT_EQ(map->getMoveCounter(), 0);
    EXPECT_EQ(map->getZoomCounter(), 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(zooms.empty());
    EXPECT_EQ(map->getCenterX(), x0);
    EXPECT_EQ(map->getCurrentLevel(), 15);

    map->defreeze();
    map->moveBy(20, 0);
    frames(4);
    EXPECT_EQ(moves.size(), 4u);
}

TEST_F(MapAnimation, AnimateToExtentAtTheBestLevelOnlyMoves) {
    putOnStage();
    map->setCenter(kTaipeiX, kTaipeiY, 16);
    const double r = map->getSpace().getCurrentPixelResolution();
    // A zero-width box 100 pixels east of the centre: its best level is the current one.
    const double x = kTaipeiX + 100 * r;
    map->animateToExtent(Extent{x, kTaipeiY, x, kTaipeiY + 50 * r});
    settle();
    EXPECT_TRUE(zooms.empty());
    EXPECT_NEAR(map->getCenterX(), x, 1e-6);
    EXPECT_EQ(map->getCurrentLevel(), 16);
}

TEST_F(MapAnimation, AnimateToExtentZoomsUntilTheBoxFillsTheScreenAroundItsMiddle) {
    putOnStage();
    const double r = map->getSpace().getCurrentPixelResolution();
    // 240 x 400 pixels at level 15, off centre: fits the 480 x 800 screen one level deeper.
    const Extent box{kTaipeiX + 30 * r, kTaipeiY - 100 * r, kTaipeiX + 270 * r, kTaipeiY + 300 * r};
    map->animateToExtent(box);
    settle();
    EXPECT_NEAR(map->getCurrentLevel(), 16, 1e-9);
    EXPECT_NEAR(map->getCenterX(), kTaipeiX + 150 * r, 1e-6);
    EXPECT_NEAR(map->getCenterY(), kTaipeiY + 100 * r, 1e-6);
}

struct CenterRow {
    const char* name;
    double level;
    bool zooms;
};

class AnimateToCenter : public MapFixture, public ::testing::WithParamInterface<CenterRow> {};

TEST_P(AnimateToCenter, EndsWithTheTargetAtTheCentre) {
    putOnStage();
    const double r = map->getSpace().getCurrentPixelResolution();
    const double x = kTaipeiX - 160 * r, y = kTaipeiY + 80 * r;
    map->animateToCenter(x, y, GetParam().level);
    settle();
    EXPECT_EQ(!zooms.empty(), GetParam().zooms);
    EXPECT_NEAR(map->getCurrentLevel(), std::min(GetParam().level, 16.0), 1e-9);
    EXPECT_NEAR(map->getCenterX(), x, 1e-6);
    EXPECT_NEAR(map->getCenterY(), y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimateToCenter,
                         ::testing::Values(CenterRow{"SameLevelOnlyMoves", 15, false},
                                           CenterRow{"DeeperLevelZooms", 16, true},
                                           CenterRow{"ShallowerLevelZooms", 13, true},
                                           CenterRow{"LevelAboveTheRangeIsClamped", 20, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vqmap

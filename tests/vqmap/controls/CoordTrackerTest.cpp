/*
 * Puts a CoordTracker on a map that is already on stage, moves a mouse over it and steps frames by
 * hand. Mouse events only change where the pointer is; a report arrives in seen_ when a frame
 * runs, so the tests count frames, not moves. The tip is read straight from the tracker: it shows
 * after a frame and is hidden at once when the pointer leaves or the control is removed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/MapFixture.hpp"
#include "vqmap/controls/CoordTracker.hpp"
#include "vqmap/display/Tooltip.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {
namespace {

struct Tracked {
    Point point;
    Coord coord;
};

// The Taipei map of MapFixture on stage, its centre (13527000, 2883000) at stage (240, 400) and
// level 15, with a tracker whose reports are kept.
class CoordTrackerTest : public test::MapFixture {
protected:
    // The level 0 resolution halved 15 times, 2^15 = 32768, which gives about 4.7773 map units a
    // pixel.
    static constexpr double kUnitsPerPixel = 156543.0339 / 32768;  // level 15

    // The listener captures this and stores copies, so seen_ keeps the reports in frame order for
    // the whole test.
    void start(bool showTip) {
        putOnStage();
        tracker_ = std::make_shared<CoordTracker>(showTip);
        map_->addControl(tracker_);
        tracker_->onTracked.add([this](Point p, Coord c) { seen_.push_back({p, c}); });
    }
    const Tooltip& tip() const { return *tracker_->getTooltip(); }
    std::string tipText() const { return tip().getLabel()->getText(); }

    std::shared_ptr<CoordTracker> tracker_;
    std::vector<Tracked> seen_;
};

TEST_F(CoordTrackerTest, ReportsThePointerEveryFrameOnlyWhileItIsOverTheMap) {
    start(false);
    frames(2);
    EXPECT_TRUE(seen_.empty()) << "the pointer has not come over the map";

    stage_->handleMouseMove(240, 400);
    frames(3);
    ASSERT_EQ(seen_.size(), 3u) << "also while the pointer rests";
    for (const Tracked& t : seen_) {
        EXPECT_EQ(t.point, (Point{240, 400}));
        EXPECT_EQ(t.coord.x, 13527000);
        EXPECT_EQ(t.coord.y, 2883000);
    }

    // 100 pixels right and 100 up from the centre. Stage y grows downwards and map y upwards, so
    // both coordinates grow by 100 x 4.7773, about 477.73 units.
    stage_->handleMouseMove(340, 300);
    frames(1);
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_NEAR(seen_.back().coord.x, 13527000 + 100 * kUnitsPerPixel, 1e-6);
    EXPECT_NEAR(seen_.back().coord.y, 2883000 + 100 * kUnitsPerPixel, 1e-6);
    EXPECT_FALSE(tip().isVisible()) << "no tip unless asked for";

    stage_->handleMouseLeave();
    frames(3);
    EXPECT_EQ(seen_.size(), 4u);
    EXPECT_FALSE(tracker_->isTracking());
}

TEST_F(CoordTrackerTest, TheTipShowsTheCoordinateInShortestDecimalsBelowThePointer) {
    start(true);
    stage_->handleMouseMove(240, 400);
    frames(1);
    ASSERT_TRUE(tip().isVisible());
    EXPECT_EQ(tipText(), "(13527000,2883000)");
    EXPECT_EQ(tip().getX(), 240 - tip().getWidth() / 2);
    EXPECT_EQ(tip().getY(), 400 + tip().getHeight() + 10);

    // A fractional coordinate: the digits read back as exactly the reported numbers.
    stage_->handleMouseMove(241, 397);
    frames(1);
    const std::string text = tipText();
    ASSERT_TRUE(text.front() == '(' && text.back() == ')') << text;
    const std::size_t comma = text.find(',');
    ASSERT_NE(comma, std::string::npos) << text;
    // Parsing the text back must give the very same double, so a tip rounded to a few decimals
    // would fail here.
    EXPECT_EQ(std::strtod(text.substr(1, comma - 1).c_str(), nullptr), seen_.back().coord.x) << text;
    EXPECT_EQ(std::strtod(text.substr(comma + 1).c_str(), nullptr), seen_.back().coord.y) << text;
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(tip().getX(), 241 - tip().getWidth() / 2) << "centred on the new text's width";

    stage_->handleMouseLeave();
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(CoordTrackerTest, RemovedItStopsAndHearsThePointerNoMore) {
    start(true);
    stage_->handleMouseMove(240, 400);
    frames(1);
    map_->removeControl(tracker_);
    EXPECT_FALSE(tip().isVisible());
    EXPECT_FALSE(tracker_->isTracking());
    frames(2);
    // Leaving and coming back gives a tracker that still listened the chance to start again. The
    // single report is the one from the frame before the removal.
    stage_->handleMouseLeave();
    stage_->handleMouseMove(200, 300);
    frames(2);
    EXPECT_EQ(seen_.size(), 1u);
    EXPECT_FALSE(tip().isVisible());
}

}  // namespace
}  // namespace vqmap

/*
 * Feeds presses, drags and releases to the operation control and checks which of tap, double tap
 * and long tap it reports. Tests set the clock by hand through scheduler_, so the gaps and holds
 * are exact and no real time passes. tap performs one complete press and release, wait lets time
 * pass between gestures, and kinds lists the reports so far in order. The rows sit on both sides
 * of the limits in time and distance, which differ between finger and mouse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::ControlsFixture;
using test::Input;
using test::PrintTo;
using Kinds = std::vector<std::string>;

template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

class Operation : public ControlsFixture {
protected:
    // A press at `from`, held `holdMs`, released at `to`.
    void tap(Point from, Point to, double holdMs = 100) {
        // The hold is spent at `to`, after the drag, and no drag is sent when both points are
        // equal. holdMs has to stay below 1000 for a tap, as a longer hold becomes a long tap.
        press(from.x, from.y);
        if (to != from) drag(to.x, to.y);
        scheduler_.advance(holdMs);
        release(to.x, to.y);
    }
    void wait(double seconds) { scheduler_.advance(seconds * 1000); }
};

// Two taps whose releases are `gap` seconds apart.
struct TwoTapsRow {
    const char* name;
    Input input;
    Point press1, release1;
    double gap;
    Point press2, release2;
    Kinds expected;
};

class TwoTaps : public Operation, public ::testing::WithParamInterface<TwoTapsRow> {};

TEST_P(TwoTaps, SecondIsADoubleTapOnlyCloseInTimeAndPlace) {
    const TwoTapsRow& row = GetParam();
    start(row.input);
    wait(5);
    tap(row.press1, row.release1, 100);
    // The second tap is itself held for 0.1 seconds, so this wait puts the two releases exactly
    // `gap` apart. A row needs a gap of at least 0.1.
    wait(row.gap - 0.1);
    tap(row.press2, row.release2, 100);
    EXPECT_EQ(kinds(), row.expected);
}

// The finger rows place the time limit between 0.5 and 0.7 seconds and the distance limit between
// 5 and 10 pixels. The mouse rows are tighter: between 0.2 and 0.4 seconds, and less than 2
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Rows, TwoTaps,
    ::testing::Values(
        TwoTapsRow{"FingerHalfASecondAndFivePixelsApart",
                   Input::Touch,
                   {200, 300},
                   {200, 300},
                   0.5,
                   {205, 300},
                   {205, 300},
                   {"tap", "double"}},
        TwoTapsRow{"FingerSevenTenthsApart",
                   Input::Touch,
                   {200, 300},
                   {200, 300},
                   0.7,
                   {200, 300},
                   {200, 300},
                   {"tap", "tap"}},
        TwoTapsRow{
            "FingerTenPixelsApart", Input::Touch, {200, 300}, {200, 300}, 0.5, {210, 300}, {210, 300}, {"tap", "tap"}},
        // The distance is measured between the releases: presses on one spot, ends 18 pixels apart.
        TwoTapsRow{"FingerEndsApartThoughThePressesMatch",
                   Input::Touch,
                   {200, 300},
                   {209, 300},
                   0.3,
                   {200, 300},
                   {191, 300},
                   {"tap", "tap"}},
        TwoTapsRow{"FingerPressesApartThoughTheEndsMatch",
                   Input::Touch,
                   {200, 300},
                   {208, 300},
                   0.3,
                   {216, 300},
                   {208, 300},
                   {"tap", "double"}},
        TwoTapsRow{"MouseQuickClickOnOneSpot",
                   Input::Mouse,
                   {200, 300},
                   {200, 300},
                   0.2,
                   {200, 300},
                   {200, 300},
                   {"tap", "double"}},
        TwoTapsRow{"MouseClickTwoPixelsAway",
                   Input::Mouse,
                   {200, 300},
                   {200, 300},
                   0.2,
                   {202, 300},
                   {202, 300},
                   {"tap", "tap"}},
        TwoTapsRow{
            "MouseFourTenthsApart", Input::Mouse, {200, 300}, {200, 300}, 0.4, {200, 300}, {200, 300}, {"tap", "tap"}}),
    rowName<TwoTapsRow>);

// Releases are 0.3 seconds apart, close enough for a double tap. The second tap uses up the pair,
// so the third starts afresh instead of forming another double with the second.
TEST_F(Operation, ThreeQuickTapsAreTapDoubleTapTap) {
    start(Input::Touch);
    wait(5);
    for (int i = 0; i < 3; ++i) {
        tap({200, 300}, {200, 300}, 100);
        wait(0.2);
    }
    EXPECT_EQ(kinds(), (Kinds{"tap", "double", "tap"}));
}

// The clock may read 0 at the first tap: no earlier tap is assumed at time 0 on the stage origin.
TEST_F(Operation, FirstTapNearTheOriginRightAfterStartIsAPlainTap) {
    start(Input::Touch);
    // The release at (3, 4) is 5 pixels from the origin and 0.1 seconds after the start. A
    // remembered tap preset to zeros would pass both limits and turn this into a double.
    tap({3, 3}, {3, 4}, 100);
    EXPECT_EQ(kinds(), Kinds{"tap"});
}

struct SlideRow {
    const char* name;
    Input input;
    std::vector<Point> path;  // drag positions after a press at (200, 300), then the release at the last
    Kinds expected;
};

class Slides : public Operation, public ::testing::WithParamInterface<SlideRow> {};

// The farthest point reached decides, not the end point: out 20 pixels and back to the press is no
// tap. (206, 308) is exactly 10 pixels away and still counts for a finger.
TEST_P(Slides, TravelBeyondTheToleranceReportsNothing) {
    const SlideRow& row = GetParam();
    start(row.input);
    wait(5);
    press(200, 300);
    for (const Point& p : row.path) {
        drag(p.x, p.y);
        frames(1);
    }
    release(row.path.back().x, row.path.back().y);
    // Leaves time for a report that comes late, so an empty list really means nothing was
    // reported.
    wait(2);
    EXPECT_EQ(kinds(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Slides,
                         ::testing::Values(SlideRow{"FingerTenPixels", Input::Touch, {{206, 308}}, {"tap"}},
                                           SlideRow{"FingerElevenPixels", Input::Touch, {{211, 300}}, {}},
                                           SlideRow{"FingerOutAndBack", Input::Touch, {{200, 320}, {200, 300}}, {}},
                                           SlideRow{"MouseOnePixel", Input::Mouse, {{201, 300}}, {"tap"}},
                                           SlideRow{"MouseTwoPixels", Input::Mouse, {{202, 300}}, {}}),
                         rowName<SlideRow>);

TEST_F(Operation, FingerHeld1000MsIsALongTapAtOnceAtThePressAndTheReleaseReportsNothing) {
    start(Input::Touch);
    wait(5);
    press(200, 300);
    drag(204, 303);  // within the tolerance
    // One millisecond short of the limit nothing may be reported; the next one brings the long tap
    // while the finger is still down.
    scheduler_.advance(999);
    EXPECT_TRUE(reports.empty());
    scheduler_.advance(1);
    ASSERT_EQ(kinds(), Kinds{"long"});
    EXPECT_EQ(reports[0].point, (Point{200, 300}));
    release(204, 303);
    wait(2);
    EXPECT_EQ(kinds(), Kinds{"long"});
}

// The check comes after the release, so this settles that a mouse hold is reported once, not at
// which moment.
TEST_F(Operation, MouseHoldOf1000MsIsALongTap) {
    start(Input::Mouse);
    wait(5);
    press(200, 300);
    scheduler_.advance(1000);
    release(200, 300);
    EXPECT_EQ(kinds(), Kinds{"long"});
}

// The first round is short enough for a tap, the second long enough for a long tap, and the
// fingers lift in opposite orders. The plain tap at the end shows that neither round was
// remembered as a first tap.
TEST_F(Operation, TwoFingersAreNeverATapNorALongTap) {
    start(Input::Touch);
    wait(5);
    touchDown(1, 200, 300);
    touchDown(2, 300, 300);
    scheduler_.advance(100);
    touchUp(2, 300, 300);
    touchUp(1, 200, 300);
    touchDown(1, 200, 300);
    touchDown(2, 300, 300);
    scheduler_.advance(1500);
    touchUp(1, 200, 300);
    touchUp(2, 300, 300);
    EXPECT_TRUE(reports.empty());
    tap({200, 300}, {200, 300});
    EXPECT_EQ(kinds(), Kinds{"tap"});
}

TEST_F(Operation, ReportCarriesThePressPositionAndTheMapCoordinateUnderIt) {
    start(Input::Touch, false, true);
    wait(5);
    tap({100, 200}, {104, 203});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].point, (Point{100, 200}));
    // Level 15 of the fixture's Web Mercator ladder; the screen centre (240, 400) is Taipei.
    const double resolution = 156543.0339 / 32768;
    EXPECT_NEAR(reports[0].coord.x, kTaipeiX + (100 - 240) * resolution, 1e-6);
    EXPECT_NEAR(reports[0].coord.y, kTaipeiY - (200 - 400) * resolution, 1e-6);
}

}  // namespace
}  // namespace vqmap

/*
 * Drives the map's navigation control with synthetic touch, mouse and wheel input and checks the
 * pans, glides, pinches and wheel zooms that come out. Each test calls start to build the map for
 * one input device, then alternates events with frames, because speeds and zoom steps are worked
 * out frame by frame. The resulting signals collect in moves_ and zooms_, which some tests clear
 * so that they judge just what follows. The glide helper plays a fling to its end and returns its
 * steps, and describe turns signals into text for comparison. Behaviour that varies by a few
 * values is written as rows of a parameterized test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "ControlsFixture.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::ControlsFixture;
using test::Input;
using test::PrintTo;
using Steps = std::vector<std::pair<double, double>>;

// Gives a signal the form used in the expected lists, such as move(0,0,first) for the opening of a
// move. The cast to int cuts off fractions, so a move of 0.4 pixels would read as 0 too.
std::string describe(const test::MoveSignal& m) {
    return "move(" + std::to_string(int(m.dx)) + "," + std::to_string(int(m.dy)) + (m.first ? ",first" : "") +
           (m.last ? ",last" : "") + ")";
}
// std::to_string prints a double with six decimals, which is why the expected text of an opening
// zoom is zoom(0.000000,first).
std::string describe(const test::ZoomSignal& z) {
    return "zoom(" + std::to_string(z.delta) + (z.first ? ",first" : "") + (z.last ? ",last" : "") + ")";
}
// Overload resolution on T picks the matching describe, so one helper serves moves and zooms. The
// order of the signals is kept.
template <typename T>
std::vector<std::string> describeAll(const std::vector<T>& signals) {
    std::vector<std::string> out;
    for (const T& s : signals) out.push_back(describe(s));
    return out;
}

// Builds the expected steps of a glide along x. A sign of -1 mirrors them, which holds a leftward
// glide to the same magnitudes as a rightward one.
Steps horizontal(const std::vector<double>& xs, double sign = 1) {
    Steps steps;
    for (double x : xs) steps.emplace_back(sign * x, 0);
    return steps;
}

// Supplies the readable suffix of each parameterized test from its row. GoogleTest wants these
// unique within a suite and made of letters, digits and underscores, so new rows must keep to
// that.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

class Navigation : public ControlsFixture {
protected:
    // Frames until the glide stops (bounded): one move per frame, the last one the stop with
    // nothing moved. Returns the moves before the stop; `stopFrame` is the frame it fell on.
    Steps glide(int* stopFrame = nullptr) {
        Steps steps;
        // When nothing glides at the call, no frame runs, the result is empty and `stopFrame`
        // keeps the caller's value. The bound of 100 keeps a glide that fails to stop from hanging
        // the test.
        for (int frame = 1; frame <= 100 && status() == TouchStatus::TouchStatusInertia; ++frame) {
            const std::size_t before = moves_.size();
            frames(1);
            EXPECT_EQ(moves_.size(), before + 1) << "frame " << frame;
            // Without a new signal, back() would return a stale one or be undefined on an empty
            // list, so the loop gives up once the failure is recorded.
            if (moves_.size() != before + 1) break;
            const test::MoveSignal& m = moves_.back();
            // The status is read after the frame has run. Still in inertia, the signal was a real
            // step; otherwise this frame ended the glide and its signal must be the empty closing
            // one.
            if (status() == TouchStatus::TouchStatusInertia) {
                steps.emplace_back(m.dx, m.dy);
            } else {
                EXPECT_EQ(describe(m), "move(0,0,last)");
                if (stopFrame) *stopFrame = frame;
            }
        }
        return steps;
    }
};

// Each step is four fifths of the one before with the fraction dropped, starting from the clamp of
// 256: 204.8 becomes 204, then 163.2 becomes 163. After 7 comes 5.6, cut to 5, which is below the
// limit of 6 and is therefore not moved.
const std::vector<double> kClampedGlide{204, 163, 130, 104, 83, 66, 52, 41, 32, 25, 20, 16, 12, 9, 7};
// The same rule from a speed of 100. The dropped fractions do not carry over: 32 gives 25.6, cut
// to 25, whereas an untruncated decay from 100 would stand at 26.2 there and give 26.
const std::vector<double> kGlideFrom100{80, 64, 51, 40, 32, 25, 20, 16, 12, 9, 7};

// The 15 steps of kClampedGlide add up to 964 pixels, and the stop takes one more frame. A view
// 1280 pixels wide leaves room for the drag from x 20 to x 1260.
TEST_F(Navigation, FlingAtTheClampGlides964PixelsAndStopsOnThe16thFrame) {
    start(Input::Touch, true, false, 1280, 800);
    const double x0 = map_->getCenterX();
    const double resolution = map_->getSpace().getCurrentPixelResolution();
    fling(20, 400, 1240, 0);  // measured 620 pixels per frame
    // The measured speed is cut to 256 before the glide begins; without the clamp the first step
    // would be 496 pixels.
    EXPECT_EQ(navigation->getSpeedX(), 256);
    int stopFrame = 0;
    const Steps steps = glide(&stopFrame);
    EXPECT_EQ(steps, horizontal(kClampedGlide));
    EXPECT_EQ(stopFrame, 16);
    double glided = 0;
    for (const auto& [dx, dy] : steps) glided += dx;
    EXPECT_EQ(glided, 964);
    // The map follows the pointer, so dragging to the right moves the centre towards smaller x, by
    // the pixels of the drag plus those of the glide.
    EXPECT_NEAR(map_->getCenterX(), x0 - (1240 + 964) * resolution, 1e-6);
    EXPECT_EQ(navigation->getSpeedX(), 0);
}

// A drag from (x, 300) by (dx, dy) and the glide it must cause. stopFrame is one more than the
// number of steps, since the stopping frame moves nothing.
struct FlingRow {
    const char* name;
    Input input;
    double x, dx, dy;
    Steps glide;
    int stopFrame;
};

class Flings : public Navigation, public ::testing::WithParamInterface<FlingRow> {};

TEST_P(Flings, GlideDecaysByFourFifthsInWholePixels) {
    const FlingRow& row = GetParam();
    start(row.input, true, false, 1280, 800);
    fling(row.x, 300, row.dx, row.dy);
    // Starts at 0, which no row expects, so a glide that fails to stop also fails the comparison
    // below.
    int stopFrame = 0;
    EXPECT_EQ(glide(&stopFrame), row.glide);
    EXPECT_EQ(stopFrame, row.stopFrame);
}

// Both axes start at 100 and are truncated separately. There is one step more than along x alone,
// because (5,5) is about 7.1 pixels long while (4,4) is about 5.7.
Steps diagonalFrom100() {
    Steps steps;
    for (double s : {80, 64, 51, 40, 32, 25, 20, 16, 12, 9, 7, 5}) steps.emplace_back(s, s);
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Flings,
    ::testing::Values(
        // Truncation is toward zero: -204.8 glides -204, not -205.
        FlingRow{"LeftwardAtTheClampTruncatesTowardZero", Input::Touch, 1260, -1240, 0, horizontal(kClampedGlide, -1),
                 16},
        FlingRow{"BelowTheClampKeepsItsSpeed", Input::Touch, 20, 200, 0, horizontal(kGlideFrom100), 12},
        FlingRow{"MouseDragGlidesLikeAFinger", Input::Mouse, 20, 200, 0, horizontal(kGlideFrom100), 12},
        // 5,5 is still above 6 pixels per frame; 4,4 is not.
        FlingRow{"DiagonalStopsOnTheCombinedSpeed", Input::Touch, 20, 200, 200, diagonalFrom100(), 13}),
    rowName<FlingRow>);

// heldFrames counts the still frames after the one that measured the speed, and speedAtRelease is
// the speed just before the finger lifts, fraction included.
struct HoldRow {
    const char* name;
    int heldFrames;
    double speedAtRelease;
    std::vector<double> glide;
};

class HeldFinger : public Navigation, public ::testing::WithParamInterface<HoldRow> {};

TEST_P(HeldFinger, DecaysTheSpeedBeforeTheRelease) {
    const HoldRow& row = GetParam();
    start(Input::Touch, true, false);
    press(40, 300);
    frames(1);
    drag(240, 300);
    frames(1);  // 200 pixels: speed 100
    // A still frame takes a fifth off the speed without truncating it, so three of them turn 100
    // into 51.2. Truncation comes with the glide, whose first step is 40.96 cut to 40.
    frames(row.heldFrames);
    EXPECT_NEAR(navigation->getSpeedX(), row.speedAtRelease, 1e-9);
    release(240, 300);
    EXPECT_EQ(glide(), horizontal(row.glide));
}

// Twenty still frames leave a speed of about 1.15, far below 6, so the last row expects no glide
// step at all.
INSTANTIATE_TEST_SUITE_P(Rows, HeldFinger,
                         ::testing::Values(HoldRow{"NoPause", 0, 100, kGlideFrom100},
                                           HoldRow{"ThreeStillFrames", 3, 51.2, {40, 32, 25, 20, 16, 12, 9, 7}},
                                           HoldRow{"LongPauseGlidesNotAtAll", 20, 100 * std::pow(0.8, 20), {}}),
                         rowName<HoldRow>);

// The map starts at level 15 and changes by the base 2 logarithm of ratio, so 0.5 gives -1 and
// level 14. levelAfterPinch is read with both fingers down, levelAfterSnap after one has lifted
// and the map has settled.
struct PinchRow {
    const char* name;
    double ratio;  // final finger distance over the first
    double levelAfterPinch;
    double levelAfterSnap;
};

class Pinches : public Navigation, public ::testing::WithParamInterface<PinchRow> {};

// Fingers far from the centre of the view: the zoom is still about the centre.
TEST_P(Pinches, ZoomByTheLogOfTheDistanceRatioAboutTheCentreThenSnap) {
    const PinchRow& row = GetParam();
    start(Input::Touch, true, false);
    std::vector<Point> points;
    map_->onZoom.add([&](Point p, double, bool, bool) { points.push_back(p); });
    const double cx = map_->getCenterX();
    const double cy = map_->getCenterY();
    touchDown(1, 60, 100);
    touchDown(2, 160, 100);
    // Finger 1 stays at x 60 while finger 2 moves in four equal parts. For a ratio of 1.5 the
    // distances are 112.5, 125, 137.5 and 150, and the frame after each move turns it into a zoom
    // step of its own.
    for (int i = 1; i <= 4; ++i) {
        touchMove(2, 60 + 100 * (1 + (row.ratio - 1) * i / 4), 100);
        frames(1);
    }
    EXPECT_NEAR(map_->getCurrentLevel(), row.levelAfterPinch, 1e-9);
    double delta = 0;
    int steps = 0;
    for (const test::ZoomSignal& z : zooms_) {
        delta += z.delta;
        // A signal that merely opens or closes the zoom has a delta of 0; it adds nothing to the
        // sum and is not counted as a step.
        steps += z.delta != 0;
    }
    // Logarithms of successive ratios add up to the logarithm of the whole ratio, so the total
    // does not depend on how the gesture was divided into frames.
    EXPECT_NEAR(delta, std::log(row.ratio) / std::log(2.0), 1e-9);
    EXPECT_EQ(steps, 4);  // spread over the frames of the gesture
    touchUp(2, 60 + 100 * row.ratio, 100);
    // Lets the snap play out. A ratio of 1.5 leaves the level at about 15.585, which goes on to
    // 16; 1.05 leaves it at about 15.07, close enough to 15 to stay where it is.
    settle();
    EXPECT_NEAR(map_->getCurrentLevel(), row.levelAfterSnap, 1e-9);
    for (const Point& p : points) EXPECT_EQ(p, (Point{240, 400}));
    EXPECT_NEAR(map_->getCenterX(), cx, 1e-6);
    EXPECT_NEAR(map_->getCenterY(), cy, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Pinches,
    ::testing::Values(PinchRow{"DoublingZoomsInOneLevel", 2, 16, 16}, PinchRow{"HalvingZoomsOutOneLevel", 0.5, 14, 14},
                      PinchRow{"OneAndAHalfSnapsUpToTheNextLevel", 1.5, 15 + std::log2(1.5), 16},
                      PinchRow{"WithinATenthOfALevelDoesNotSnap", 1.05, 15 + std::log2(1.05), 15 + std::log2(1.05)}),
    rowName<PinchRow>);

// The pan speed of 100 has to survive the pinch, and what finger 1 does after the pinch must
// neither pan the map nor alter that speed.
TEST_F(Navigation, LiftingOneFingerOfAPinchEndsTheZoomAndDoesNotPanThenTheLastGlidesWithThePanSpeed) {
    start(Input::Touch, true, false);
    touchDown(1, 100, 300);
    frames(1);
    touchMove(1, 300, 300);
    frames(1);  // pan speed 100
    touchDown(2, 300, 500);
    EXPECT_EQ(status(), TouchStatus::TouchStatusZoom);
    touchMove(2, 300, 600);
    frames(1);
    touchUp(2, 300, 600);
    EXPECT_EQ(status(), TouchStatus::TouchStatusNone);
    ASSERT_FALSE(zooms_.empty());
    EXPECT_TRUE(zooms_.back().last);
    // Remaining zoom animation is drained and older moves are dropped, so the loop below judges
    // just the signals that come while the leftover finger moves.
    settle();
    moves_.clear();
    touchMove(1, 200, 200);
    frames(3);
    for (const test::MoveSignal& m : moves_) EXPECT_EQ(describe(m), "move(0,0)");
    touchUp(1, 200, 200);
    EXPECT_EQ(status(), TouchStatus::TouchStatusInertia);
    EXPECT_EQ(glide(), horizontal(kGlideFrom100));
    // The glide after the pinch is a move of its own, so the layers follow and refresh after it.
    EXPECT_EQ(layer_->count("startMove"), layer_->count("stopMove"));
    // The refresh is due in the frame after the move has closed, so the count is taken before that
    // frame and must then rise by exactly one.
    const int refreshes = layer_->count("refresh");
    frames(1);
    EXPECT_EQ(layer_->count("refresh"), refreshes + 1);
}

TEST_F(Navigation, FingerLeavingTheMapWhilePanningEndsItsTouchAndItsLaterEndIsIgnored) {
    start(Input::Touch, true, false);
    map_->setScreen(480, 600);  // the stage reaches 200 pixels below the map
    touchDown(1, 240, 300);
    frames(1);
    touchMove(1, 240, 500);
    frames(1);  // speed 100 downwards
    // y 700 is below the map's 600 pixels but still on the stage, so the finger rolls out of the
    // map. That acts as its lift, and this last stretch adds nothing to the speed, or the glide
    // would not start from 100.
    touchMove(1, 240, 700);
    EXPECT_EQ(status(), TouchStatus::TouchStatusInertia);
    EXPECT_EQ(navigation->getTouchesCount(), 0);
    // The touch is already forgotten, so later events for id 1 must not start a pan, disturb the
    // glide or count the finger off a second time.
    touchMove(1, 240, 750);
    touchUp(1, 240, 750);
    EXPECT_EQ(navigation->getTouchesCount(), 0);
    Steps down;
    for (double s : kGlideFrom100) down.emplace_back(0, s);
    EXPECT_EQ(glide(), down);
}

// A zoom step is the logarithm of the new distance over the old, which is not finite when one of
// them is 0. Such a frame must leave the level alone yet take the new distance as the next base: 0
// to 100 does nothing, then 100 to 200 gives one level.
TEST_F(Navigation, FingersOnOnePixelZoomNothingUntilTheyHaveADistance) {
    start(Input::Touch, true, false);
    touchDown(1, 240, 400);
    touchDown(2, 240, 400);
    frames(1);
    touchMove(2, 340, 400);
    frames(1);  // from 0 to 100: no finite ratio
    EXPECT_EQ(map_->getCurrentLevel(), 15);
    touchMove(2, 440, 400);
    frames(1);  // from 100 to 200
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-12);
    touchMove(2, 240, 400);
    frames(2);  // to 0 and staying there
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-12);
    for (const test::ZoomSignal& z : zooms_) EXPECT_TRUE(std::isfinite(z.delta));
}

// After the first finger of a pinch is lifted, a new finger pairs with the one still down.
TEST_F(Navigation, NewSecondFingerIsMeasuredAgainstTheFingerStillDown) {
    start(Input::Touch, true, false);
    touchDown(1, 140, 400);
    touchDown(2, 340, 400);
    touchUp(1, 140, 400);
    touchDown(3, 240, 400);  // 100 from finger 2; it would be 100 from the lifted finger too
    // Once finger 1 is lifted, finger 2 moves up to first place and the newcomer becomes the
    // second of the pair.
    EXPECT_EQ(navigation->getFirstTouch()->id, 2);
    EXPECT_EQ(navigation->getSecondTouch()->id, 3);
    touchMove(3, 140, 400);  // 200 from finger 2, 0 from where finger 1 was lifted
    frames(1);
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-12);
}

// Fingers 1 and 2 are 200 pixels apart, 2 and 3 about 223.6. Comparing the new pair with the old
// distance would zoom by about 0.16 of a level, so the base has to be taken anew when the pair
// changes.
TEST_F(Navigation, LiftingAMeasuredFingerOfThreeRepairsThePairWithoutAJump) {
    start(Input::Touch, true, false);
    touchDown(1, 140, 400);
    touchDown(2, 340, 400);
    touchDown(3, 240, 600);
    frames(1);
    touchUp(1, 140, 400);
    EXPECT_EQ(status(), TouchStatus::TouchStatusZoom);
    frames(2);
    EXPECT_EQ(map_->getCurrentLevel(), 15);
    // Seen from finger 2, finger 3 goes from (-100, 200) to (-200, 400), which doubles the
    // distance and so adds one level.
    touchMove(3, 240 - 100, 400 + 400);  // twice as far from finger 2
    frames(1);
    EXPECT_NEAR(map_->getCurrentLevel(), 16, 1e-12);
}

TEST_F(Navigation, DestroyedControlLeavesNoListenerOnTheMapOrTheStage) {
    start(Input::Touch, true, false);
    touchDown(1, 240, 400);  // panning: the roll-out of the map is watched as well
    map_->removeControl(navigation);
    // Gives up the test's own reference after the map's. A listener left behind would be called by
    // the touches sent at the end, when its control no longer exists.
    navigation.reset();
    EXPECT_FALSE(map_->hasEventListener(EventType::TouchBegin));
    EXPECT_FALSE(map_->hasEventListener(EventType::TouchRollOut));
    EXPECT_FALSE(stage_->hasEventListener(EventType::TouchMove));
    EXPECT_FALSE(stage_->hasEventListener(EventType::TouchEnd));
    touchMove(1, 240, 900);
    touchUp(1, 240, 900);
    frames(2);
}

class RemovedControls : public Navigation, public ::testing::WithParamInterface<Input> {};

// Here the test keeps its references, so the controls outlive their removal. Disconnecting must
// therefore happen on removal and not wait for destruction.
TEST_P(RemovedControls, StillHeldHearNoInputAndCloseTheMoveUnderWay) {
    start(GetParam(), true, true);
    // A drag of 30 pixels gives a speed of 15 and glide steps of 12, 9 and 7, so the removal falls
    // in the middle of an open move.
    fling(240, 400, 30, 0);  // a glide is under way
    map_->removeControl(navigation);
    map_->removeControl(operation);
    frames(2);
    ASSERT_FALSE(moves_.empty());
    EXPECT_TRUE(moves_.back().last) << "the removal ends the move";
    // From this point a drag, a tap and 20 further frames must change neither the centre nor the
    // number of reports.
    const double x = map_->getCenterX();
    const std::size_t taps = reports.size();
    fling(240, 400, 200, 0);
    press(100, 100);
    release(100, 100);
    frames(20);
    EXPECT_EQ(map_->getCenterX(), x);
    EXPECT_EQ(reports.size(), taps);
    // Added again, it works again.
    map_->addControl(navigation);
    fling(240, 400, 100, 0);
    frames(2);
    EXPECT_NE(map_->getCenterX(), x);
}

INSTANTIATE_TEST_SUITE_P(Devices, RemovedControls, ::testing::Values(Input::Touch, Input::Mouse),
                         [](const ::testing::TestParamInfo<Input>& row) {
                             return std::string(row.param == Input::Touch ? "Touch" : "Mouse");
                         });

// delta is the turn handed to the stage, and levelChange has its sign but not its size: 3 zooms by
// one level just as 1 does, and 0 by none.
struct WheelRow {
    const char* name;
    int delta;
    double levelChange;
};

class Wheel : public Navigation, public ::testing::WithParamInterface<WheelRow> {};

TEST_P(Wheel, TurnZoomsOneLevelAboutThePointer) {
    const WheelRow& row = GetParam();
    start(Input::Mouse, true, false);
    // The coordinate under the pointer before the turn. Finding it under the same stage point
    // afterwards shows that the pointer, not the centre of the view, stayed fixed.
    const Coord under = map_->inverse(100, 200);
    stage_->handleWheel(100, 200, row.delta);
    settle();
    EXPECT_NEAR(map_->getCurrentLevel(), 15 + row.levelChange, 1e-12);
    const Coord after = map_->inverse(100, 200);
    EXPECT_NEAR(after.x, under.x, 1e-6);
    EXPECT_NEAR(after.y, under.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rows, Wheel,
                         ::testing::Values(WheelRow{"AwayZoomsIn", 1, 1}, WheelRow{"TowardsZoomsOut", -1, -1},
                                           WheelRow{"SeveralNotchesInOneEventStillOneLevel", 3, 1},
                                           WheelRow{"LessThanANotchZoomsNothing", 0, 0}),
                         rowName<WheelRow>);

struct ModifierRow {
    const char* name;
    KeyModifiers keys;
    bool wheel;  // else a drag
};

class Modifiers : public Navigation, public ::testing::WithParamInterface<ModifierRow> {};

// The glide is one frame old when the input with a modifier key arrives. That input must close it
// with a single empty move and cause no pan, new glide or zoom of its own.
TEST_P(Modifiers, SuppressDragsAndWheelButStillStopAGlide) {
    const ModifierRow& row = GetParam();
    start(Input::Mouse, true, false);
    fling(20, 300, 200, 0);
    frames(1);
    ASSERT_EQ(status(), TouchStatus::TouchStatusInertia);
    moves_.clear();
    if (row.wheel) {
        stage_->handleWheel(240, 400, 1, row.keys);
    } else {
        stage_->handleMouseDown(240, 400, row.keys);
        stage_->handleMouseMove(400, 600, row.keys);
        frames(2);
        stage_->handleMouseUp(400, 600, row.keys);
    }
    EXPECT_EQ(status(), TouchStatus::TouchStatusNone);
    ASSERT_FALSE(moves_.empty());
    EXPECT_EQ(describe(moves_.front()), "move(0,0,last)");
    settle();
    // Still just the closing signal after everything has settled, so the drag of 160 by 200 pixels
    // opened no move.
    EXPECT_EQ(moves_.size(), 1u);
    EXPECT_TRUE(zooms_.empty());
    EXPECT_EQ(map_->getCurrentLevel(), 15);
}

INSTANTIATE_TEST_SUITE_P(Rows, Modifiers,
                         ::testing::Values(ModifierRow{"ShiftDrag", {true, false, false}, false},
                                           ModifierRow{"AltDrag", {false, true, false}, false},
                                           ModifierRow{"CtrlDrag", {false, false, true}, false},
                                           ModifierRow{"ShiftWheel", {true, false, false}, true},
                                           ModifierRow{"AltWheel", {false, true, false}, true},
                                           ModifierRow{"CtrlWheel", {false, false, true}, true}),
                         rowName<ModifierRow>);

// Each row of the navigation state table: the state before, the event, the state after and the
// move and zoom calls the event made on the map.
struct StateRow {
    const char* name;
    Input input;
    std::function<void(ControlsFixture&)> before;
    std::function<void(ControlsFixture&)> event;
    TouchStatus from;
    TouchStatus to;
    std::vector<std::string> calls;
};

class StateTable : public Navigation, public ::testing::WithParamInterface<StateRow> {};

TEST_P(StateTable, EventMovesTheStateAndCallsTheMap) {
    const StateRow& row = GetParam();
    start(row.input, true, false);
    row.before(*this);
    // A row whose preparation misses its starting state would test a different transition, so the
    // test ends here rather than go on.
    ASSERT_EQ(status(), row.from);
    moves_.clear();
    zooms_.clear();
    row.event(*this);
    EXPECT_EQ(status(), row.to);
    // Moves are listed before zooms whatever their real order, so a row shows the order within
    // each kind but not how the two interleave.
    std::vector<std::string> calls = describeAll(moves_);
    for (const std::string& z : describeAll(zooms_)) calls.push_back(z);
    EXPECT_EQ(calls, row.calls);
}

void nothing(ControlsFixture&) {}
// Leaves the map one frame into a glide from speed 100, with the step of 80 done.
void gliding(ControlsFixture& f) {
    f.fling(40, 300, 200, 0);
    f.frames(1);
}
void oneFinger(ControlsFixture& f) {
    f.touchDown(1, 140, 400);
    f.frames(1);
}
void twoFingers(ControlsFixture& f) {
    oneFinger(f);
    f.touchDown(2, 340, 400);
}
// Ends with the zoom closed and the status at none although finger 1 is still down, which is what
// sets it apart from an untouched map.
void pinchLeftOne(ControlsFixture& f) {
    twoFingers(f);
    f.touchUp(2, 340, 400);
}

// An event that runs no frame shows just its immediate calls, so the wheel row lists the end of
// the glide but no zoom. A mouse press opens a move while the status stays at none; the pan state
// appears in the finger rows. In the row for a slow glide, a drag of 14 gives a speed of 7, whose
// first step of 5.6 is cut to 5 and ends the move.
INSTANTIATE_TEST_SUITE_P(Rows, StateTable,
                         ::testing::Values(StateRow{"FirstFingerFromNonePans",
                                                    Input::Touch,
                                                    nothing,
                                                    [](auto& f) { f.touchDown(1, 240, 400); },
                                                    TouchStatus::TouchStatusNone,
                                                    TouchStatus::TouchStatusPan,
                                                    {"move(0,0,first)"}},
                                           StateRow{"FirstFingerEndsAGlideAndPans",
                                                    Input::Touch,
                                                    gliding,
                                                    [](auto& f) { f.touchDown(1, 240, 400); },
                                                    TouchStatus::TouchStatusInertia,
                                                    TouchStatus::TouchStatusPan,
                                                    {"move(0,0,last)", "move(0,0,first)"}},
                                           StateRow{"SecondFingerEndsTheMoveAndPinches",
                                                    Input::Touch,
                                                    oneFinger,
                                                    [](auto& f) { f.touchDown(2, 340, 400); },
                                                    TouchStatus::TouchStatusPan,
                                                    TouchStatus::TouchStatusZoom,
                                                    {"move(0,0,last)", "zoom(0.000000,first)"}},
                                           StateRow{"FallingToOneFingerEndsTheZoom",
                                                    Input::Touch,
                                                    twoFingers,
                                                    [](auto& f) { f.touchUp(2, 340, 400); },
                                                    TouchStatus::TouchStatusZoom,
                                                    TouchStatus::TouchStatusNone,
                                                    {"zoom(0.000000,last)"}},
                                           StateRow{"FallingToNoFingerAfterAPinchGlidesInAMoveOfItsOwn",
                                                    Input::Touch,
                                                    pinchLeftOne,
                                                    [](auto& f) { f.touchUp(1, 140, 400); },
                                                    TouchStatus::TouchStatusNone,
                                                    TouchStatus::TouchStatusInertia,
                                                    {"move(0,0,first)"}},
                                           StateRow{"LastFingerUpWhilePanningLeavesTheMoveOpenForTheGlide",
                                                    Input::Touch,
                                                    oneFinger,
                                                    [](auto& f) { f.touchUp(1, 140, 400); },
                                                    TouchStatus::TouchStatusPan,
                                                    TouchStatus::TouchStatusInertia,
                                                    {"move(0,0)", "move(0,0)"}},
                                           StateRow{"GlideBelowSixPixelsPerFrameEndsTheMove",
                                                    Input::Touch,
                                                    [](auto& f) { f.fling(40, 300, 14, 0); },
                                                    [](auto& f) { f.frames(1); },
                                                    TouchStatus::TouchStatusInertia,
                                                    TouchStatus::TouchStatusNone,
                                                    {"move(0,0,last)"}},
                                           StateRow{"MouseDownEndsAGlide",
                                                    Input::Mouse,
                                                    gliding,
                                                    [](auto& f) { f.press(240, 400); },
                                                    TouchStatus::TouchStatusInertia,
                                                    TouchStatus::TouchStatusNone,
                                                    {"move(0,0,last)", "move(0,0,first)"}},
                                           StateRow{"WheelEndsAGlide",
                                                    Input::Mouse,
                                                    gliding,
                                                    [](auto& f) { f.stage_->handleWheel(240, 400, 1); },
                                                    TouchStatus::TouchStatusInertia,
                                                    TouchStatus::TouchStatusNone,
                                                    {"move(0,0,last)"}},
                                           StateRow{"MouseUpGlides",
                                                    Input::Mouse,
                                                    [](auto& f) { f.press(240, 400); },
                                                    [](auto& f) { f.release(240, 400); },
                                                    TouchStatus::TouchStatusNone,
                                                    TouchStatus::TouchStatusInertia,
                                                    {"move(0,0)"}}),
                         rowName<StateRow>);

}  // namespace
}  // namespace vqmap

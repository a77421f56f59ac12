/*
 * Checks the view history, which records each pan or zoom of the map as a pair of views and
 * replays them for undo and redo. startHistory builds the map with navigation and a history
 * listening to it; gestures, wheel turns or direct map calls then make the changes. Undo and redo
 * are animated, so tests call settle before they compare views. While a replay runs isPending is
 * false, and it turns true again when recording resumes. The indexer is the position of the last
 * record in effect, or -1 when there is none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.hpp"
#include "vqmap/controls/ViewHistory.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

using test::ControlsFixture;
using test::Input;
using test::PrintTo;

// Row names become part of the test names, so they must differ within a suite and contain no
// spaces or punctuation other than underscores.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

struct View {
    double x, y, z;
};

// The controls fixture's Taipei map (centre (13527000, 2883000) at stage (240, 400), level 15)
// with a view history on it that counts its onChange notifications.
class History : public ControlsFixture {
public:
    void startHistory(Input device) {
        start(device, true, false);
        history = std::make_shared<ViewHistory>();
        map_->addControl(history);
        history->onChange.add([this] { ++changes; });
    }

    // Centre and level as they are at this moment; taken in the middle of an animation, it is a
    // view on the way.
    View view() const { return {map_->getCenterX(), map_->getCenterY(), map_->getCurrentLevel()}; }
    // One change as the navigation control makes it: begin, a move of dx pixels, end.
    void nudge(double dx) {
        // The moves take effect at once, without frames, so callers can read the view straight
        // afterwards. The opening and closing calls matter, since a record spans from one to the
        // other.
        map_->animateMove(0, 0, true, false);
        map_->animateMove(dx, 0, false, false);
        map_->animateMove(0, 0, false, true);
    }
    void moveBy(double dx, double dy) {
        map_->moveBy(dx, dy);
        settle();
    }
    void wheel(double x, double y, int notches) {
        stage_->handleWheel(x, y, notches);
        settle();
    }
    // The record's ends as views.
    static View prev(const ViewRecord& r) { return {r.prevX, r.prevY, r.prevZ}; }
    static View next(const ViewRecord& r) { return {r.nextX, r.nextY, r.nextZ}; }

    // Within `pixels` pixels of the current level (rounding alone for 0) and 1e-9 of a level.
    void expectAt(const View& actual, const View& expected, double pixels, const std::string& what) const {
        // The tolerance in map units grows with the size of a pixel at the current level. For 0
        // pixels the floor of a millionth of a pixel still allows for rounding.
        const double tolerance = std::max(pixels, 1e-6) * map_->getSpace().getCurrentPixelResolution();
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
    }
    std::vector<std::int32_t> types() const {
        std::vector<std::int32_t> out;
        for (const ViewRecord& r : history->getHistory()) out.push_back(r.type);
        return out;
    }

    std::shared_ptr<ViewHistory> history;
    int changes = 0;
};

constexpr std::int32_t MOVE = ViewHistory::TYPE_MOVE;
constexpr std::int32_t ZOOM = ViewHistory::TYPE_ZOOM;

struct GestureRow {
    const char* name;
    Input input;
    std::function<void(History&)> gesture;
    std::vector<std::int32_t> types;
};

class Gestures : public History, public ::testing::WithParamInterface<GestureRow> {};

// Compares the chain of records with the views actually seen: it must start at the view before the
// gesture, end at the one after it, and have no gap between neighbours.
TEST_P(Gestures, MakeOneRecordPerChangeAndTheRecordsMeet) {
    const GestureRow& row = GetParam();
    startHistory(row.input);
    const View before = view();
    row.gesture(*this);
    settle();
    const View after = view();

    // Stops the test on a mismatch, so front() and back() below are not called on an empty list.
    ASSERT_EQ(types(), row.types);
    const auto& records = history->getHistory();
    expectAt(prev(records.front()), before, 0, "first beginning");
    expectAt(next(records.back()), after, 0, "last end");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ViewRecord& r = records[i];
        if (i > 0) expectAt(prev(r), next(records[i - 1]), 0, "record " + std::to_string(i) + " meets the one before");
        // Each of these gestures zooms by whole levels: a record that began after the first
        // step of a zoom would begin a quarter level off.
        EXPECT_NEAR(r.prevZ, std::round(r.prevZ), 1e-9) << i;
        EXPECT_NEAR(r.nextZ, std::round(r.nextZ), 1e-9) << i;
        // A zoom record carries the stage points it was made about; a move record has none.
        EXPECT_EQ(r.prevP.has_value(), r.type == ZOOM) << i;
        EXPECT_EQ(r.nextP.has_value(), r.type == ZOOM) << i;
    }
    // With nothing undone the indexer is on the newest record, and no record is left open once the
    // map has settled.
    EXPECT_EQ(history->getIndexer(), static_cast<std::int32_t>(records.size()) - 1);
    EXPECT_EQ(history->getCurrent(), nullptr);
    EXPECT_TRUE(history->isPending());
}

// Where the fling of 60 pixels ends at speed 30, its glide runs 24, 19, 15, 12, 9 and 7 pixels
// before the move closes. The pinch goes from 60 to 120 pixels between the fingers, and the
// finger's earlier pan at speed 20 supplies the third record.
INSTANTIATE_TEST_SUITE_P(
    Rows, Gestures,
    ::testing::Values(
        // The drag and its glide are one move, ending when the glide stops.
        GestureRow{"MouseDragAndGlide", Input::Mouse, [](History& h) { h.fling(240, 400, 60, 0); }, {MOVE}},
        // The pan's move ends when the pinch begins; lifting the last finger glides with the
        // pan's speed, a move of its own.
        GestureRow{"PanThenPinch",
                   Input::Touch,
                   [](History& h) {
                       h.touchDown(1, 200, 400);
                       h.frames(1);
                       h.touchMove(1, 240, 400);
                       h.frames(1);
                       h.touchDown(2, 300, 400);
                       h.frames(1);
                       h.touchMove(2, 360, 400);  // the fingers twice as far apart: one level in
                       h.frames(1);
                       h.touchUp(2, 360, 400);
                       h.touchUp(1, 240, 400);
                   },
                   {MOVE, ZOOM, MOVE}},
        GestureRow{"WheelTurn", Input::Mouse, [](History& h) { h.wheel(100, 200, -1); }, {ZOOM}},
        // The zoom begins while the drag's move is open: the move ends there; its own end,
        // after the zoom, finds nothing open.
        GestureRow{"WheelTurnDuringADrag",
                   Input::Mouse,
                   [](History& h) {
                       h.press(240, 400);
                       h.frames(1);
                       h.drag(300, 400);
                       // Twelve frames let the speed of 30 decay below 3, so the later release
                       // adds no glide and no third record.
                       h.frames(12);
                       h.wheel(100, 200, -1);
                       h.release(300, 400);
                   },
                   {MOVE, ZOOM}},
        // A tap moves nothing: nothing to undo.
        GestureRow{"TapAndGlideFromRest",
                   Input::Mouse,
                   [](History& h) {
                       h.moveBy(100, 0);
                       h.press(240, 400);
                       h.frames(2);
                       h.release(240, 400);
                   },
                   {MOVE}}),
    rowName<GestureRow>);

TEST_F(History, AWheelZoomRecordsItsPointAndLevels) {
    startHistory(Input::Mouse);
    wheel(100, 200, -1);
    ASSERT_EQ(history->getHistory().size(), 1u);
    const ViewRecord& r = history->getHistory().front();
    EXPECT_EQ(r.prevP, (Point{100, 200}));
    EXPECT_EQ(r.nextP, (Point{100, 200}));
    EXPECT_EQ(r.prevZ, 15);
    EXPECT_NEAR(r.nextZ, 14, 1e-12);
}

TEST_F(History, UndoAndRedoStepThroughTheRecordedViews) {
    startHistory(Input::Mouse);
    // views[0] is the starting view and views[i] the end of record i - 1. Undoing record i
    // therefore leads to views[i] and leaves the indexer at i - 1.
    std::vector<View> views{view()};
    moveBy(100, 0);
    views.push_back(view());
    wheel(100, 200, -1);
    views.push_back(view());
    moveBy(0, -80);
    views.push_back(view());
    ASSERT_EQ(types(), (std::vector<std::int32_t>{MOVE, ZOOM, MOVE}));

    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(history->canUndo()) << i;
        const int before = changes;
        history->undo();
        // Checked before settle, while the replay's animation is still queued, because recording
        // resumes when it ends.
        EXPECT_FALSE(history->isPending()) << "replaying";
        settle();
        EXPECT_TRUE(history->isPending());
        EXPECT_GT(changes, before);
        EXPECT_EQ(history->getIndexer(), i - 1);
        expectAt(view(), views[static_cast<std::size_t>(i)], 0, "undone to view " + std::to_string(i));
    }
    EXPECT_FALSE(history->canUndo());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(history->canRedo()) << i;
        history->redo();
        settle();
        EXPECT_EQ(history->getIndexer(), i - 1);
        expectAt(view(), views[static_cast<std::size_t>(i)], 0, "redone to view " + std::to_string(i));
    }
    EXPECT_FALSE(history->canRedo());
    EXPECT_EQ(history->getHistory().size(), 3u) << "replays record nothing";
}

// Two undos out of three leave the indexer at 0. The new move is then stored behind record 0,
// which drops the two undone ones and leaves nothing to redo.
TEST_F(History, ANewChangeDropsTheUndoneRecords) {
    startHistory(Input::Mouse);
    for (int i = 0; i < 3; ++i) moveBy(40, 0);
    history->undo();
    settle();
    history->undo();
    settle();
    const View here = view();
    moveBy(0, 60);
    ASSERT_EQ(history->getHistory().size(), 2u);
    EXPECT_EQ(history->getIndexer(), 1);
    EXPECT_FALSE(history->canRedo());
    expectAt(prev(history->getHistory().back()), here, 0, "the new record begins where the undos ended");
}

// One change more than fits. The oldest record goes, so the list now begins where the first nudge
// ended, and the indexer stops at 98 instead of counting on.
TEST_F(History, KeepsTheNewest99Records) {
    startHistory(Input::Mouse);
    std::vector<View> ends;
    for (int i = 0; i < 100; ++i) {
        nudge(10);
        ends.push_back(view());
    }
    const auto& records = history->getHistory();
    ASSERT_EQ(records.size(), ViewHistory::MAX_RECORDS);
    EXPECT_EQ(history->getIndexer(), 98);
    expectAt(prev(records.front()), ends[0], 0, "the first change is gone");
    expectAt(next(records.back()), ends[99], 0, "the newest is kept");
    // Record 98 runs from ends[98] to ends[99], so undoing it must land on ends[98].
    history->undo();
    settle();
    expectAt(view(), ends[98], 0, "undo reverts the newest");
}

// Each call notifies once even though there is nothing to replay, but it must not queue an
// animation or leave recording switched off.
TEST_F(History, UndoAndRedoWithNothingToReplayStillTellTheChange) {
    startHistory(Input::Mouse);
    history->undo();
    history->redo();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(history->getIndexer(), -1);
    EXPECT_TRUE(map_->getAnimateActions().empty());
    EXPECT_TRUE(history->isPending());
}

// A replay that ends without an ending notification of its own: a move under 5 pixels queues no
// step at all, one of 5 to 9 pixels a single step that begins and ends at once.
struct ReplayRow {
    const char* name;
    double pixels;
};

class Replays : public History, public ::testing::WithParamInterface<ReplayRow> {};

// The history may not wait for a closing signal to learn that a replay is over, or these short
// ones would leave it replaying for good and the last nudge would go unrecorded.
TEST_P(Replays, EndWithTheirAnimationSoUndoRedoAndRecordingGoOn) {
    startHistory(Input::Mouse);
    nudge(GetParam().pixels);
    const View start = prev(history->getHistory().front());
    const View end = view();

    history->undo();
    settle();
    ASSERT_TRUE(history->isPending()) << "recording again";
    EXPECT_EQ(history->getIndexer(), -1);
    // For 3 pixels the undo queues no step and the view stays where it was, so the start is not
    // compared. The redo check below holds in that case too, as the map never left the end view.
    if (GetParam().pixels >= 5) expectAt(view(), start, 0, "undone");

    history->redo();
    settle();
    ASSERT_TRUE(history->isPending());
    EXPECT_EQ(history->getIndexer(), 0);
    expectAt(view(), end, 0, "redone");

    nudge(20);
    EXPECT_EQ(history->getHistory().size(), 2u) << "the next change is recorded";
    EXPECT_TRUE(history->canUndo());
}

INSTANTIATE_TEST_SUITE_P(Rows, Replays,
                         ::testing::Values(ReplayRow{"NoStep", 3}, ReplayRow{"OneStepBothFlags", 7},
                                           ReplayRow{"FourSteps", 100}),
                         rowName<ReplayRow>);

TEST_F(History, AnUndoDuringADragCompletesItsRecordSoRedoReturnsThere) {
    startHistory(Input::Mouse);
    const View start = view();
    press(240, 400);
    frames(1);
    drag(340, 400);
    frames(12);  // held still long enough that releasing glides not at all
    // The button is still down, so the drag's record is open and has no end yet.
    ASSERT_NE(history->getCurrent(), nullptr);
    const View dragged = view();

    // Undo first closes the open record at the present view and then steps back over it. That
    // gives the redo below a complete target.
    history->undo();
    settle();
    ASSERT_EQ(history->getHistory().size(), 1u);
    expectAt(next(history->getHistory().front()), dragged, 0, "completed where the drag was");
    expectAt(view(), start, 0, "undone");

    history->redo();
    settle();
    ASSERT_TRUE(std::isfinite(view().x) && std::isfinite(view().y));
    expectAt(view(), dragged, 0, "redone");

    // The move's own end arrives after its record was closed, so it must neither add a second
    // record nor leave one open.
    release(340, 400);
    settle();
    EXPECT_EQ(history->getHistory().size(), 1u);
    EXPECT_EQ(history->getCurrent(), nullptr);
}

TEST_F(History, AReplayedZoomThatSnapsKeepsTheRedoBranch) {
    startHistory(Input::Mouse);
    map_->zoomBy(Point{240, 400}, 0.6);  // ends at 15.6, then snaps to 16: two records
    settle();
    ASSERT_EQ(types(), (std::vector<std::int32_t>{ZOOM, ZOOM}));
    EXPECT_NEAR(history->getHistory()[0].nextZ, 15.6, 1e-9);

    // Back to 15.6, which snaps to 16 again: the snap belongs to the replay.
    history->undo();
    settle();
    EXPECT_EQ(history->getIndexer(), 0);
    EXPECT_TRUE(history->canRedo());
    EXPECT_EQ(history->getHistory().size(), 2u);
    EXPECT_NEAR(history->getHistory()[1].prevZ, 15.6, 1e-9);

    // The second undo replays the first record from the snapped level 16, and must still reach 15.
    history->undo();
    settle();
    EXPECT_NEAR(view().z, 15, 1e-9);
    EXPECT_EQ(history->getIndexer(), -1);
}

struct DisturbanceRow {
    const char* name;
    std::function<void(History&)> disturb;
};

class Disturbed : public History, public ::testing::WithParamInterface<DisturbanceRow> {};

// The map is moved or resized behind the history's back between the zoom and its undo. Zooming
// back about the recorded point alone would miss the old centre, so the undo must aim at the
// recorded view itself, here to within a hundredth of a pixel.
TEST_P(Disturbed, AZoomIsUndoneToTheRecordedView) {
    startHistory(Input::Mouse);
    const View start = view();
    wheel(100, 200, -1);
    GetParam().disturb(*this);
    history->undo();
    settle();
    expectAt(view(), start, 0.01, "back at the view before the zoom");
    // Neither the disturbance nor the undo may add a record.
    EXPECT_EQ(history->getHistory().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, Disturbed,
                         ::testing::Values(DisturbanceRow{"Jump",
                                                          [](History& h) {
                                                              const View v = h.view();
                                                              h.map_->setCenter(v.x + 30000, v.y - 20000, 14);
                                                          }},
                                           DisturbanceRow{"Resize",
                                                          [](History& h) {
                                                              h.stage_->setSize(800, 480);
                                                              h.map_->setScreen(800, 480);
                                                          }}),
                         rowName<DisturbanceRow>);

// The move is still open when clear runs, so its end arrives with no record to complete. It
// notifies the listener but stores nothing, and the next full change is recorded as usual.
TEST_F(History, ClearKeepsItsListenersAndAnEndAfterItIsIgnored) {
    startHistory(Input::Mouse);
    nudge(20);
    map_->animateMove(0, 0, true, false);  // a change under way
    const int before = changes;
    history->clear();
    EXPECT_EQ(changes, before + 1);
    EXPECT_TRUE(history->getHistory().empty());
    EXPECT_EQ(history->getCurrent(), nullptr);

    map_->animateMove(20, 0, false, false);
    map_->animateMove(0, 0, false, true);  // its end finds no record
    EXPECT_EQ(changes, before + 2) << "the old listener still hears";
    EXPECT_TRUE(history->getHistory().empty());

    nudge(20);
    EXPECT_EQ(history->getHistory().size(), 1u);
    history->undo();
    settle();
    EXPECT_EQ(history->getIndexer(), -1);
}

// The removal comes while the undo is still being animated. It must end the replay state at once,
// since the history no longer hears the map and could not notice the animation's end.
TEST_F(History, RemovedItRecordsNothingAndAReplayEnds) {
    startHistory(Input::Mouse);
    nudge(100);
    history->undo();
    ASSERT_FALSE(history->isPending());
    map_->removeControl(history);
    EXPECT_TRUE(history->isPending());
    settle();
    // A move and a zoom made after the removal must leave the single record as it was.
    nudge(40);
    map_->zoomBy(Point{240, 400}, 1);
    settle();
    EXPECT_EQ(history->getHistory().size(), 1u);
    const int before = changes;
    // The record is still there to redo, but without a map the call just notifies: the indexer
    // stays at -1 and no animation is queued.
    history->redo();
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(history->getIndexer(), -1) << "nothing to replay on";
    EXPECT_TRUE(map_->getAnimateActions().empty());
}

}  // namespace
}  // namespace vqmap

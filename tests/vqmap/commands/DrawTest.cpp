#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandsFixture.hpp"
#include "vqmap/commands/draw/DrawEnvelope.hpp"
#include "vqmap/commands/draw/DrawPolygon.hpp"
#include "vqmap/commands/draw/DrawPolyline.hpp"
#include "vqmap/commands/operation/ZoomEnvelope.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/maps/CommandManager.hpp"

namespace vqmap {
namespace {

using test::CommandsFixture;
using test::Input;
using test::PrintTo;
using test::rowName;

constexpr Point kA{100, 200};
constexpr Point kB{300, 250};
constexpr Point kC{200, 500};

std::vector<Coord> nodesOf(const LineString& line) {
    std::vector<Coord> out;
    for (std::size_t i = 0; i < line.getNodeCount(); ++i) out.push_back(line.getNode(i));
    return out;
}

class DrawTest : public CommandsFixture {
protected:
    // Three taps or clicks A, B, C, the last one doubled; with `moves` the pointer moves to B and
    // to C before their clicks (a mouse over the map).
    void tapABDoubleC(bool moves) {
        tap(kA);
        if (moves) hover(kB);
        tap(kB);
        if (moves) hover(kC);
        doubleTap(kC);
    }
    std::vector<Coord> coords(const std::string& labels) const {
        std::vector<Coord> out;
        for (char label : labels) out.push_back(at(label == 'A' ? kA : label == 'B' ? kB : kC));
        return out;
    }
};

struct SketchRow {
    const char* name;
    Input input;
    bool polygon;
    bool useMouseMove;
    bool moves;            // the pointer moves to B and C before their clicks
    const char* expected;  // node labels
};

class Sketches : public DrawTest, public ::testing::WithParamInterface<SketchRow> {};

TEST_P(Sketches, TapsGiveTheNodesAndTheDoubleTapFinishes) {
    const SketchRow& row = GetParam();
    startMercator(row.input);
    std::shared_ptr<DrawPolyline> draw = row.polygon ? std::make_shared<DrawPolygon>(layer_, row.useMouseMove)
                                                     : std::make_shared<DrawPolyline>(layer_, row.useMouseMove);
    bool succeeded = false;
    draw->onSuccess.add([&](Command&) { succeeded = true; });
    map_->executeCommand(draw);
    tapABDoubleC(row.moves);

    ASSERT_TRUE(succeeded);
    EXPECT_EQ(nodesOf(*draw->getPolyline()), coords(row.expected));
    ASSERT_EQ(draw->getContext()->features.size(), 1u);
    EXPECT_EQ(draw->getContext()->features.front(), draw->getFeature());
    EXPECT_EQ(layer_->getFeatures(), std::vector<std::shared_ptr<Feature>>{draw->getFeature()});
    if (row.polygon) {
        // The polygon's own bounds follow its ring.
        const auto& polygon = std::static_pointer_cast<DrawPolygon>(draw)->getPolygon();
        EXPECT_EQ(polygon->getExtent(), draw->getPolyline()->getExtent());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Sketches,
    ::testing::Values(SketchRow{"TouchLine", Input::Touch, false, false, false, "AABC"},
                      SketchRow{"TouchPolygon", Input::Touch, true, false, false, "AABCA"},
                      SketchRow{"MouseLineFollowingThePointer", Input::Mouse, false, true, true, "ABCC"},
                      SketchRow{"MousePolygonFollowingThePointer", Input::Mouse, true, true, true, "ABCCA"},
                      // Without the flag the pointer's moves leave the nodes alone.
                      SketchRow{"MouseLineNotFollowing", Input::Mouse, false, false, true, "AABC"}),
    rowName<SketchRow>);

TEST_F(DrawTest, CancelledSketchIsHandedOnAndTheMapIsGivenBackItsPointerSwitches) {
    startMercator(Input::Touch);
    auto draw = std::make_shared<DrawPolyline>(layer_);
    map_->executeCommand(draw);
    EXPECT_FALSE(map_->isMouseChildren());
    EXPECT_TRUE(map_->isDoubleClickEnabled());
    tap(kA);
    tap(kB);
    map_->cancelCommand();

    ASSERT_FALSE(draw->isRunning());
    EXPECT_TRUE(map_->isMouseChildren());
    EXPECT_FALSE(map_->isDoubleClickEnabled());
    ASSERT_EQ(draw->getContext()->features.size(), 1u);
    EXPECT_EQ(draw->getContext()->features.front(), draw->getFeature());
    // The sketch stays on the layer, and taps after the end add nothing.
    EXPECT_EQ(layer_->getFeatures().size(), 1u);
    tap(kC);
    doubleTap(kC);
    EXPECT_EQ(nodesOf(*draw->getPolyline()), coords("AAB"));
}

// Moves between two frames only mark the sketch; the frame draws it once, with the last position.
TEST_F(DrawTest, SketchIsDrawnOnTheNextFrameNotOnEachMove) {
    startMercator(Input::Mouse);
    auto draw = std::make_shared<DrawPolyline>(layer_, true);
    map_->executeCommand(draw);
    tap(kA);
    ASSERT_FALSE(draw->isDirty());
    const DisplayNode& canvas = *draw->getFeature()->getCanvas();
    const double before = canvas.getBounds(stage_.get()).width;
    for (double x = 120; x <= 400; x += 40) hover({x, 200});
    EXPECT_TRUE(draw->isDirty());
    EXPECT_EQ(canvas.getBounds(stage_.get()).width, before);
    frames(1);
    EXPECT_FALSE(draw->isDirty());
    EXPECT_GE(canvas.getBounds(stage_.get()).width, 300 - kA.x);
}

// The sketch started between the two touches of a double tap: the double tap comes first.
TEST_F(DrawTest, DoubleTapBeforeAnyTapFinishesAnEmptyPolygon) {
    startMercator(Input::Touch);
    auto draw = std::make_shared<DrawPolygon>(layer_);
    press(kA);
    scheduler_.advance(50);
    release(kA);
    scheduler_.advance(50);
    map_->executeCommand(draw);
    press(kA);
    scheduler_.advance(50);
    release(kA);
    EXPECT_FALSE(draw->isRunning());
    EXPECT_EQ(draw->getPolyline()->getNodeCount(), 0u);
    EXPECT_EQ(draw->getPolygon()->getPlanarArea(), 0);
}

struct BoxRow {
    const char* name;
    Input input;
    Point from, to;
};

class Boxes : public DrawTest, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(Boxes, DragDrawsTheBoxOfBothCornersAndTheMapStaysPut) {
    const BoxRow& row = GetParam();
    startMercator(row.input);
    const double x = map_->getCenterX(), y = map_->getCenterY(), level = map_->getCurrentLevel();
    const Coord from = at(row.from), to = at(row.to);
    auto draw = std::make_shared<DrawEnvelope>(layer_);
    map_->executeCommand(draw);
    EXPECT_TRUE(map_->isFrozen());
    dragBox(row.from, row.to);
    // The release ended it; frames after it must not let the map glide on.
    EXPECT_FALSE(draw->isRunning());
    EXPECT_FALSE(map_->isFrozen());
    frames(30);
    EXPECT_EQ(map_->getCenterX(), x);
    EXPECT_EQ(map_->getCenterY(), y);
    EXPECT_EQ(map_->getCurrentLevel(), level);
    ASSERT_TRUE(draw->getEnvelope());
    EXPECT_EQ(draw->getEnvelope()->getExtent(),
              (Extent{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)}));
    EXPECT_EQ(draw->getContext()->features.front(), draw->getFeature());
}

INSTANTIATE_TEST_SUITE_P(Rows, Boxes,
                         ::testing::Values(BoxRow{"FingerLowerRightToUpperLeft", Input::Touch, {400, 600}, {100, 200}},
                                           BoxRow{"FingerUpperLeftToLowerRight", Input::Touch, {100, 200}, {400, 600}},
                                           BoxRow{"MouseLowerRightToUpperLeft", Input::Mouse, {400, 600}, {100, 200}},
                                           BoxRow{"MouseUpperLeftToLowerRight", Input::Mouse, {100, 200}, {400, 600}}),
                         rowName<BoxRow>);

class BoxEndedMidDrag : public DrawTest, public ::testing::WithParamInterface<Input> {};

// A box command ended mid-drag takes its stage listeners with it: the rest of that drag neither
// changes the box nor ends a later run of the same sequence.
TEST_P(BoxEndedMidDrag, RestOfTheDragReachesNoCommand) {
    startMercator(GetParam());
    auto zoom = std::make_shared<ZoomEnvelope>(layer_);
    auto draw = std::static_pointer_cast<DrawEnvelope>(zoom->getCommands()[1]);
    int drawEndings = 0;
    draw->onDestroy.add([&](Command&) { ++drawEndings; });
    map_->executeCommand(zoom);
    tick();
    ASSERT_TRUE(draw->isRunning());
    press({100, 200});
    drag({200, 300});
    frames(1);
    map_->cancelCommand();
    EXPECT_EQ(drawEndings, 1);
    EXPECT_FALSE(map_->isFrozen());
    const Extent drawn = draw->getEnvelope()->getExtent();
    drag({300, 400});
    frames(1);
    EXPECT_EQ(draw->getEnvelope()->getExtent(), drawn);

    // An ending after the first is ignored.
    draw->success();
    draw->terminate();
    EXPECT_EQ(drawEndings, 1);

    // The same sequence again, while the old drag goes on and ends: the new run still waits for
    // a press of its own.
    map_->executeCommand(zoom);
    tick();
    ASSERT_TRUE(draw->isRunning());
    drag({400, 600});
    frames(1);
    release({400, 600});
    tick();
    EXPECT_TRUE(draw->isRunning());
    EXPECT_TRUE(zoom->isRunning());
    EXPECT_TRUE(map_->isFrozen());
    EXPECT_EQ(drawEndings, 1);
    EXPECT_FALSE(draw->getEnvelope());
    map_->cancelCommand();
}

INSTANTIATE_TEST_SUITE_P(Inputs, BoxEndedMidDrag, ::testing::Values(Input::Touch, Input::Mouse), test::inputName);

// A command that outlives its run or its map leaves no listener behind and restores the map.
TEST_F(DrawTest, SketchDestroyedWhileRunningLeavesTheMapClean) {
    startMercator(Input::Touch);
    auto draw = std::make_shared<DrawPolyline>(layer_);
    draw->initialize(map_.get(), std::make_shared<CommandContext>());
    draw->execute();
    tap(kA);
    draw.reset();
    EXPECT_TRUE(map_->isMouseChildren());
    EXPECT_EQ(map_->onTap.getNumListeners(), 0u);
    tap(kB);
    frames(2);

    auto box = std::make_shared<DrawEnvelope>(layer_);
    box->initialize(map_.get(), std::make_shared<CommandContext>());
    box->execute();
    press(kA);
    drag(kB);
    box.reset();
    EXPECT_FALSE(map_->isFrozen());
    drag(kC);
    release(kC);
    frames(2);
}

TEST_F(DrawTest, SketchHeldPastItsMapIsDestroyedSafely) {
    startMercator(Input::Touch);
    auto line = std::make_shared<DrawPolygon>(layer_);
    auto box = std::make_shared<DrawEnvelope>(layer_);
    line->initialize(map_.get(), std::make_shared<CommandContext>());
    line->execute();
    map_->executeCommand(box);
    press(kA);
    drag(kB);
    stage_->removeChild(map_.get());
    map_.reset();
    layer_.reset();
    line.reset();
    box.reset();
    release(kB);
}

}  // namespace
}  // namespace vqmap

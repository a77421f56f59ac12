/*
 * Checks how a stage turns pointer, touch and wheel input into events and carries them through a
 * small tree of nodes. Most tests share a fixture in which `inner` lies in `outer` on the stage:
 * they call the stage's handlers with stage coordinates, listeners append to a log or count, and
 * whole logs are compared, so order and number matter as much as content. Time comes from a
 * virtual scheduler made current for each fixture test, so frames and the pause between clicks
 * pass when a test advances it. The phase test builds its own trees and dispatches straight to a
 * node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {
namespace {

using test::nameOf;
using test::rectNode;

const char* phaseName(EventPhase p) {
    switch (p) {
        case EventPhase::Capturing:
            return "capture";
        case EventPhase::AtTarget:
            return "target";
        case EventPhase::Bubbling:
            return "bubble";
        default:
            return "none";
    }
}

// Sets up the tree, the scheduler and the log. `scheduler_` is declared ahead of `stage_`, so it
// is destroyed after it, and TearDown takes it off as the current scheduler before either goes, so
// no pointer to a dead scheduler is left.
class StageEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Scheduler::setCurrent(&scheduler_);
        stage_.setName("stage");
        outer_->setPosition(10, 10);
    }
    void TearDown() override { Scheduler::setCurrent(nullptr); }

    // Logs "type:node" for each listed type on stage, outer and inner (bubble listeners).
    void logTypes(std::initializer_list<EventType> types, const char* tag) {
        for (EventType type : types)
            for (DisplayNode* node : {static_cast<DisplayNode*>(&stage_), outer_.get(), inner_.get()})
                node->addEventListener(type, [this, node, tag](Event& e) {
                    // A listener added without the capture flag runs at the target and again on
                    // ancestors while bubbling. Dropping the bubbling calls leaves one entry per
                    // event and tag, naming the node it was sent to.
                    if (e.getEventPhase() != EventPhase::Bubbling)
                        log_.push_back(std::string(tag) + ":" + nameOf(node));
                });
    }

    VirtualScheduler scheduler_;
    Stage stage_{200, 200};
    // outer covers stage 10..110; inner covers stage 30..50.
    std::shared_ptr<DisplayNode> outer_ = stage_.addChild(rectNode("outer", 0, 0, 100, 100));
    // The rectangle is drawn at 20..40 but the node itself stays at 0, 0, so its coordinates are
    // those of `outer`: stage 35 is 25 in both.
    std::shared_ptr<DisplayNode> inner_ = outer_->addChild(rectNode("inner", 20, 20, 20, 20));
    std::vector<std::string> log_;
};

TEST(StageEventPhases, RunCaptureTargetAndBubbleAndStopWherePropagationIsStopped) {
    // Every node has two capture and two bubble listeners; a node's capture listeners do not
    // run when it is the target itself.
    struct Row {
        const char* name;
        const char* stopAt;  // "node/phase" whose first listener stops, or ""
        bool immediate;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"full trip",
         "",
         false,
         {"stage/capture", "stage/capture#2", "outer/capture", "outer/capture#2", "inner/target", "inner/target#2",
          "outer/bubble", "outer/bubble#2", "stage/bubble", "stage/bubble#2"}},
        {"stop while capturing finishes that node",
         "outer/capture",
         false,
         {"stage/capture", "stage/capture#2", "outer/capture", "outer/capture#2"}},
        {"immediate stop skips the node's other listeners",
         "outer/capture",
         true,
         {"stage/capture", "stage/capture#2", "outer/capture"}},
        {"stop at the target",
         "inner/target",
         false,
         {"stage/capture", "stage/capture#2", "outer/capture", "outer/capture#2", "inner/target", "inner/target#2"}},
        {"stop while bubbling",
         "outer/bubble",
         false,
         {"stage/capture", "stage/capture#2", "outer/capture", "outer/capture#2", "inner/target", "inner/target#2",
          "outer/bubble", "outer/bubble#2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage(100, 100);
        stage.setName("stage");
        auto outer = stage.addChild(rectNode("outer", 0, 0, 1, 1));
        auto inner = outer->addChild(rectNode("inner", 0, 0, 1, 1));
        std::vector<std::string> trip;
        for (DisplayNode* node : {static_cast<DisplayNode*>(&stage), outer.get(), inner.get()}) {
            for (bool capture : {true, false}) {
                for (int n = 1; n <= 2; ++n) {
                    node->addEventListener(
                        EventType::Click,
                        [&, node, n](Event& e) {
                            const std::string entry = nameOf(node) + "/" + phaseName(e.getEventPhase());
                            trip.push_back(entry + (n == 2 ? "#2" : ""));
                            // The first listener of the named node and phase stops the event, so
                            // whether its `#2` entry follows tells stopPropagation from
                            // stopImmediatePropagation: stopped at outer/capture, the first leaves
                            // four entries and the second three.
                            if (n == 1 && entry == row.stopAt) {
                                if (row.immediate)
                                    e.stopImmediatePropagation();
                                else
                                    e.stopPropagation();
                            }
                            EXPECT_EQ(e.getTarget(), inner.get());
                            EXPECT_EQ(e.getCurrentTarget(), node);
                        },
                        capture);
                }
            }
        }
        MouseEvent event(EventType::Click, true);
        // True is expected for the full trip alone; each row that stops the event gets false.
        EXPECT_EQ(inner->dispatchEvent(event), std::string(row.stopAt).empty());
        EXPECT_EQ(trip, row.expected);
    }
}

TEST_F(StageEvents, ANodeMayLeaveTheTreeInItsOwnHandlerAndTheFixedPathStillBubbles) {
    std::weak_ptr<DisplayNode> gone = inner_;
    inner_->addEventListener(EventType::MouseDown, [](Event& e) {
        DisplayNode* self = e.getCurrentTarget();
        self->getParent()->removeChild(self);
    });
    // Added after the removing listener, so on `inner` the MouseDown one runs once the node has no
    // parent.
    for (DisplayNode* node : {static_cast<DisplayNode*>(&stage_), outer_.get(), inner_.get()})
        for (EventType type : {EventType::MouseDown, EventType::MouseUp})
            node->addEventListener(
                type, [this, node](Event& e) { log_.push_back(nameOf(node) + "/" + phaseName(e.getEventPhase())); });
    inner_.reset();  // only its parent holds it now
    stage_.handleMouseDown(35, 35);
    // The stage has to remember the press to make a click, yet must not own the node: it is gone
    // as soon as the dispatch returns.
    EXPECT_TRUE(gone.expired());
    stage_.handleMouseUp(35, 35);
    // The node's own later listener still runs: it is kept alive until its dispatch ends.
    EXPECT_EQ(log_, (std::vector<std::string>{"inner/target", "outer/bubble", "stage/bubble", "outer/target",
                                              "stage/bubble"}));
}

TEST_F(StageEvents, ListenersChangedDuringADispatchFollowTheSnapshotOfEachNode) {
    // Removed from the current node: not called; added to the current node: next dispatch;
    // added to a node the event has not reached yet: called.
    const ListenerKey later(&log_, 2);
    // The keys, an address with a number, let this listener name another one to remove. When it
    // runs, `later` is registered but not yet called; `outer` is still ahead of the event and
    // takes its list on arrival, so the listener added to it runs in the same dispatch.
    inner_->addEventListener(EventType::MouseDown, ListenerKey(&log_, 1), [this, later](Event&) {
        log_.push_back("first");
        inner_->removeEventListener(EventType::MouseDown, later);
        inner_->addEventListener(EventType::MouseDown, ListenerKey(&log_, 3),
                                 [this](Event&) { log_.push_back("added"); });
        outer_->addEventListener(EventType::MouseDown, ListenerKey(&log_, 4),
                                 [this](Event&) { log_.push_back("outer added"); });
    });
    inner_->addEventListener(EventType::MouseDown, later, [this](Event&) { log_.push_back("later"); });
    stage_.handleMouseDown(35, 35);
    EXPECT_EQ(log_, (std::vector<std::string>{"first", "outer added"}));
}

TEST_F(StageEvents, SynthesisesClicksOnlyWhenPressAndReleaseHitTheSameNode) {
    // The three types share one tag, so the log tells nodes and number of events: three entries
    // for `inner` are down, up and click, and two entries mean that no click was made.
    logTypes({EventType::MouseDown, EventType::MouseUp, EventType::Click}, "e");
    stage_.handleMouseDown(35, 35);
    stage_.handleMouseUp(36, 36);
    EXPECT_EQ(log_, (std::vector<std::string>{"e:inner", "e:inner", "e:inner"}));
    log_.clear();
    stage_.handleMouseDown(35, 35);
    stage_.handleMouseUp(80, 80);  // released on outer
    EXPECT_EQ(log_, (std::vector<std::string>{"e:inner", "e:outer"}));
}

// A quick second click arrives as a double click in place of a click, not in addition to it. The
// rows bracket the time limit: 100 ms is inside it, 600 ms outside.
TEST_F(StageEvents, MakesADoubleClickOnlyOnNodesThatEnableIt) {
    struct Row {
        const char* name;
        bool enabled;
        double pauseMs;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"enabled, quick", true, 100, {"click", "double"}},
        {"not enabled", false, 100, {"click", "click"}},
        {"enabled, too slow", true, 600, {"click", "click"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> got;
        inner_->setDoubleClickEnabled(row.enabled);
        const ListenerKey a = stage_.addEventListener(EventType::Click, [&](Event&) { got.push_back("click"); });
        const ListenerKey b = stage_.addEventListener(EventType::DoubleClick, [&](Event&) { got.push_back("double"); });
        scheduler_.advance(1000);  // forget the previous row's clicks
        stage_.handleMouseDown(35, 35);
        stage_.handleMouseUp(35, 35);
        scheduler_.advance(row.pauseMs);
        stage_.handleMouseDown(35, 35);
        stage_.handleMouseUp(35, 35);
        EXPECT_EQ(got, row.expected);
        // These listeners refer to this row's `got`; left on the stage they would write to a dead
        // vector in the next row.
        stage_.removeEventListener(EventType::Click, a);
        stage_.removeEventListener(EventType::DoubleClick, b);
    }
}

TEST_F(StageEvents, ReportsOverOutAndRollsAsThePointerMoves) {
    for (EventType type : {EventType::MouseOver, EventType::MouseOut, EventType::RollOver, EventType::RollOut}) {
        // The listeners keep the pointer and not a copy of the text; string literals last for the
        // whole program, so it stays valid.
        const char* tag = type == EventType::MouseOver  ? "over"
                          : type == EventType::MouseOut ? "out"
                          : type == EventType::RollOver ? "rollOver"
                                                        : "rollOut";
        logTypes({type}, tag);
    }
    stage_.handleMouseMove(150, 150);  // the stage itself
    log_.clear();
    stage_.handleMouseMove(35, 35);
    // The stage was already under the pointer and is not rolled over; the entered nodes are, from
    // the outside in, and the over comes last.
    EXPECT_EQ(log_, (std::vector<std::string>{"out:stage", "rollOver:outer", "rollOver:inner", "over:inner"}));
    log_.clear();
    stage_.handleMouseMove(80, 80);
    // `outer` was not left while the pointer was on its child, so it gets an over but no roll
    // over.
    EXPECT_EQ(log_, (std::vector<std::string>{"out:inner", "rollOut:inner", "over:outer"}));
    log_.clear();
    stage_.handleMouseMove(81, 81);
    EXPECT_TRUE(log_.empty());
    stage_.handleMouseLeave();
    EXPECT_EQ(log_, (std::vector<std::string>{"out:outer", "rollOut:outer", "rollOut:stage"}));
}

TEST_F(StageEvents, CarriesPositionsKeysAndWheelDelta) {
    std::vector<MouseEvent> seen;
    auto keep = [&](Event& e) { seen.push_back(static_cast<MouseEvent&>(e)); };
    stage_.addEventListener(EventType::MouseWheel, keep);
    stage_.addEventListener(EventType::MouseMove, keep);
    stage_.handleWheel(35, 40, -2, KeyModifiers{true, false, true});
    // The middle modifier is alt: here it is the one set, above it is the one left out.
    stage_.handleMouseMove(12, 13, KeyModifiers{false, true, false});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].delta, -2);
    EXPECT_EQ(seen[0].getTarget(), inner_.get());
    EXPECT_EQ(seen[0].localX, 25);  // inner's coordinates are outer's: stage minus 10
    EXPECT_EQ(seen[0].localY, 30);
    EXPECT_TRUE(seen[0].shiftKey() && seen[0].ctrlKey() && !seen[0].altKey());
    EXPECT_EQ(seen[1].stageX, 12);
    EXPECT_TRUE(seen[1].altKey() && !seen[1].shiftKey());
    EXPECT_EQ(stage_.getMouseX(), 12);
    EXPECT_EQ(outer_->getMouseY(), 3);
}

TEST_F(StageEvents, KeepsTouchPointIdsApartAndEmulatesTheMouseFromThePrimaryOnly) {
    std::vector<std::string> touches;
    for (EventType type : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd, EventType::TouchTap}) {
        stage_.addEventListener(type, [&touches, type](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            const char* what = type == EventType::TouchBegin  ? "begin"
                               : type == EventType::TouchMove ? "move"
                               : type == EventType::TouchEnd  ? "end"
                                                              : "tap";
            touches.push_back(std::string(what) + " " + std::to_string(t.touchPointID) +
                              (t.isPrimaryTouchPoint ? "p" : "") + " " + nameOf(t.getTarget()));
        });
    }
    int mouseDowns = 0;
    stage_.addEventListener(EventType::MouseDown, [&](Event&) { ++mouseDowns; });
    // Point 7 comes first and is the primary one, so it alone makes a MouseDown. Point 9 starts on
    // `outer` and ends on the stage, which gives no tap; 7 starts and ends on `inner` and does.
    stage_.handleTouchBegin(7, 35, 35);
    stage_.handleTouchBegin(9, 80, 80);
    stage_.handleTouchMove(9, 150, 150);
    // Neither an id that never began nor one that has ended produces an event, and point 7 goes on
    // undisturbed by both.
    stage_.handleTouchMove(4, 35, 35);  // unknown id
    stage_.handleTouchEnd(9, 150, 150);
    stage_.handleTouchEnd(9, 150, 150);  // already ended
    stage_.handleTouchEnd(7, 36, 36);
    EXPECT_EQ(touches, (std::vector<std::string>{"begin 7p inner", "begin 9 outer", "move 9 stage", "end 9 stage",
                                                 "end 7p inner", "tap 7p inner"}));
    EXPECT_EQ(mouseDowns, 1);
    EXPECT_EQ(stage_.getTouchCount(), 0u);
}

TEST_F(StageEvents, RollsATouchPointOutOfWhatItLeaves) {
    std::vector<std::string> rolls;
    inner_->addEventListener(EventType::TouchRollOut, [&](Event& e) {
        rolls.push_back("inner " + std::to_string(static_cast<TouchEvent&>(e).touchPointID));
    });
    stage_.handleTouchBegin(3, 35, 35);
    // 36, 36 is still inside `inner` (30..50) and rolls nothing; 80, 80 lies on `outer` alone.
    stage_.handleTouchMove(3, 36, 36);
    EXPECT_TRUE(rolls.empty());
    stage_.handleTouchMove(3, 80, 80);
    EXPECT_EQ(rolls, (std::vector<std::string>{"inner 3"}));
}

TEST_F(StageEvents, DeliversEnterFrameToListenersOnAndOffStageEachTick) {
    // This node has no parent, so its frames cannot reach it through the tree.
    auto offStage = std::make_shared<DisplayNode>();
    int onCount = 0, offCount = 0;
    inner_->addEventListener(EventType::EnterFrame, [&](Event&) { ++onCount; });
    const ListenerKey key = offStage->addEventListener(EventType::EnterFrame, [&](Event&) { ++offCount; });
    scheduler_.setFrameRate(10);
    // 10 frames a second: 1000 ms give 10 ticks and the 500 ms below give 5 more, which the
    // removed listener does not count.
    scheduler_.advance(1000);
    EXPECT_EQ(onCount, 10);
    EXPECT_EQ(offCount, 10);
    offStage->removeEventListener(EventType::EnterFrame, key);
    scheduler_.advance(500);
    EXPECT_EQ(onCount, 15);
    EXPECT_EQ(offCount, 10);
}

TEST_F(StageEvents, PassesTypedEventsToMemberListenersAndRemovesThemByIdentity) {
    struct Control {
        int downs = 0;
        double lastX = 0;
        void onDown(MouseEvent& e) {
            ++downs;
            lastX = e.stageX;
        }
    } control;
    // Object and method together identify the listener, so adding the pair again changes nothing
    // and one removal leaves none.
    inner_->addEventListener(EventType::MouseDown, &control, &Control::onDown);
    inner_->addEventListener(EventType::MouseDown, &control, &Control::onDown);  // held once
    stage_.handleMouseDown(35, 35);
    EXPECT_EQ(control.downs, 1);
    EXPECT_EQ(control.lastX, 35);
    EXPECT_TRUE(inner_->removeEventListener(EventType::MouseDown, &control, &Control::onDown));
    stage_.handleMouseDown(35, 35);
    EXPECT_EQ(control.downs, 1);
    EXPECT_FALSE(inner_->hasEventListener(EventType::MouseDown));
}

}  // namespace
}  // namespace vqmap

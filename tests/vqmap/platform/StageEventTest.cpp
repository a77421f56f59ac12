/*
 * Drives a Stage with mouse, wheel and touch input at stage positions and checks which nodes hear
 * which events, in what order and with what data. The fixture nests inner in outer in the stage,
 * so a position picks the target: (35, 35) hits inner, (80, 80) outer and (150, 150) the stage
 * itself. Listeners append short strings to a log that is compared as a whole, which makes extra,
 * lacking and reordered events fail alike. Time is a VirtualScheduler that tests advance by hand
 * for double clicks and frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/MouseEvent.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/TouchEvent.hpp"
#include "vqmap/platform/VirtualScheduler.hpp"

namespace vqmap {
namespace {

using test::nameOf;
using test::rectNode;

// The words become part of the expected log entries, such as "outer/bubble", so changing one
// breaks the tables below.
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

class StageEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs after the stage and nodes have been constructed as members. From here the scheduler
        // that the tests advance is the current one.
        Scheduler::setCurrent(&scheduler);
        stage.setName("stage");
        outer->setPosition(10, 10);
    }
    // The current pointer is cleared before the scheduler is destroyed together with the fixture.
    void TearDown() override { Scheduler::setCurrent(nullptr); }

    // Logs "type:node" for each listed type on stage, outer and inner (bubble listeners).
    void logTypes(std::initializer_list<EventType> types, const char* tag) {
        for (EventType type : types)
            for (DisplayNode* node : {static_cast<DisplayNode*>(&stage), outer.get(), inner.get()})
                node->addEventListener(type, [this, node, tag](Event& e) {
                    // Skipping the bubbling phase leaves one entry for each event, logged at its
                    // target. Without the check, a press on inner would also log outer and the
                    // stage.
                    if (e.getEventPhase() != EventPhase::Bubbling) log.push_back(std::string(tag) + ":" + nameOf(node));
                });
    }

    // The order of these members matters: each node is built from the one above it, and the
    // scheduler, declared first, is destroyed after the stage.
    VirtualScheduler scheduler;
    Stage stage{200, 200};
    // outer covers stage 10..110; inner covers stage 30..50.
    std::shared_ptr<DisplayNode> outer = stage.addChild(rectNode("outer", 0, 0, 100, 100));
    // The rectangle is drawn at (20, 20) while the node itself stays at its parent's origin, so a
    // local position in inner equals the one in outer.
    std::shared_ptr<DisplayNode> inner = outer->addChild(rectNode("inner", 20, 20, 20, 20));
    std::vector<std::string> log;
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
        // Three nodes with two phases and two listeners each make 12 registrations. A full trip
        // logs 10 entries, because inner's two capture listeners stay silent when it is the
        // target.
        for (DisplayNode* node : {static_cast<DisplayNode*>(&stage), outer.get(), inner.get()}) {
            for (bool capture : {true, false}) {
                for (int n = 1; n <= 2; ++n) {
                    node->addEventListener(
                        EventType::Click,
                        [&, node, n](Event& e) {
                            const std::string entry = nameOf(node) + "/" + phaseName(e.getEventPhase());
                            trip.push_back(entry + (n == 2 ? "#2" : ""));
                            // Only the first listener of a pair stops the event, so the presence
                            // of the "#2" entry tells the two kinds of stop apart: stopPropagation
                            // still lets it run, the immediate form does not.
                            if (n == 1 && entry == row.stopAt) {
                                if (row.immediate)
                                    e.stopImmediatePropagation();
                                else
                                    e.stopPropagation();
                            }
                            // The target stays the same along the whole path, while the current
                            // target follows the node whose listener runs.
                            EXPECT_EQ(e.getTarget(), inner.get());
                            EXPECT_EQ(e.getCurrentTarget(), node);
                        },
                        capture);
                }
            }
        }
        MouseEvent event(EventType::Click, true);
        // dispatchEvent returns true for the full trip and false once a listener has stopped the
        // event.
        EXPECT_EQ(inner->dispatchEvent(event), std::string(row.stopAt).empty());
        EXPECT_EQ(trip, row.expected);
    }
}

TEST_F(StageEvents, ANodeMayLeaveTheTreeInItsOwnHandlerAndTheFixedPathStillBubbles) {
    // A weak pointer observes the node without keeping it alive, so it can show when the node is
    // really destroyed.
    std::weak_ptr<DisplayNode> gone = inner;
    // Registered before the logging listeners, so the node has already left the tree when its own
    // log entry is written and the event goes on to its former ancestors.
    inner->addEventListener(EventType::MouseDown, [](Event& e) {
        DisplayNode* self = e.getCurrentTarget();
        self->getParent()->removeChild(self);
    });
    for (DisplayNode* node : {static_cast<DisplayNode*>(&stage), outer.get(), inner.get()})
        for (EventType type : {EventType::MouseDown, EventType::MouseUp})
            node->addEventListener(type, [this, node](Event& e) {
                log.push_back(nameOf(node) + "/" + phaseName(e.getEventPhase()));
            });
    // With the fixture's reference gone, removal from the parent would destroy the node in the
    // middle of its own handler unless the dispatch held on to it.
    inner.reset();  // only its parent holds it now
    stage.handleMouseDown(35, 35);
    EXPECT_TRUE(gone.expired());
    // Inner is gone, so the same position now hits outer, which becomes the target, and the stage
    // bubbles.
    stage.handleMouseUp(35, 35);
    // The node's own later listener still runs: it is kept alive until its dispatch ends.
    EXPECT_EQ(log, (std::vector<std::string>{"inner/target", "outer/bubble", "stage/bubble", "outer/target",
                                             "stage/bubble"}));
}

TEST_F(StageEvents, ListenersChangedDuringADispatchFollowTheSnapshotOfEachNode) {
    // Removed from the current node: not called; added to the current node: next dispatch;
    // added to a node the event has not reached yet: called.
    const ListenerKey later(&log, 2);
    inner->addEventListener(EventType::MouseDown, ListenerKey(&log, 1), [this, later](Event&) {
        log.push_back("first");
        inner->removeEventListener(EventType::MouseDown, later);
        inner->addEventListener(EventType::MouseDown, ListenerKey(&log, 3), [this](Event&) { log.push_back("added"); });
        // Outer comes after inner on the bubbling path, so its listeners are looked at later and
        // this one still runs in the same dispatch.
        outer->addEventListener(EventType::MouseDown, ListenerKey(&log, 4),
                                [this](Event&) { log.push_back("outer added"); });
    });
    inner->addEventListener(EventType::MouseDown, later, [this](Event&) { log.push_back("later"); });
    stage.handleMouseDown(35, 35);
    // Neither "later" nor "added" appears: the first was removed before its turn, and the second
    // joined a node whose listeners were already being run.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "outer added"}));
}

TEST_F(StageEvents, SynthesisesClicksOnlyWhenPressAndReleaseHitTheSameNode) {
    logTypes({EventType::MouseDown, EventType::MouseUp, EventType::Click}, "e");
    stage.handleMouseDown(35, 35);
    stage.handleMouseUp(36, 36);
    // The three entries are the press, the release and the click. A move of one pixel between them
    // does not matter, since both positions hit inner.
    EXPECT_EQ(log, (std::vector<std::string>{"e:inner", "e:inner", "e:inner"}));
    log.clear();
    stage.handleMouseDown(35, 35);
    stage.handleMouseUp(80, 80);  // released on outer
    EXPECT_EQ(log, (std::vector<std::string>{"e:inner", "e:outer"}));
}

TEST_F(StageEvents, MakesADoubleClickOnlyOnNodesThatEnableIt) {
    struct Row {
        const char* name;
        bool enabled;
        double pauseMs;
        std::vector<std::string> expected;
    };
    // The second press comes 100 or 600 ms after the first click, and the time allowed for a
    // double click lies between the two. A double click replaces the second click, so each row
    // yields two entries.
    const Row rows[] = {
        {"enabled, quick", true, 100, {"click", "double"}},
        {"not enabled", false, 100, {"click", "click"}},
        {"enabled, too slow", true, 600, {"click", "click"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> got;
        inner->setDoubleClickEnabled(row.enabled);
        const ListenerKey a = stage.addEventListener(EventType::Click, [&](Event&) { got.push_back("click"); });
        const ListenerKey b = stage.addEventListener(EventType::DoubleClick, [&](Event&) { got.push_back("double"); });
        // Longer than the 600 ms that the last row shows to be too slow, so the first click of a
        // row cannot pair with one from the row before.
        scheduler.advance(1000);  // forget the previous row's clicks
        stage.handleMouseDown(35, 35);
        stage.handleMouseUp(35, 35);
        scheduler.advance(row.pauseMs);
        stage.handleMouseDown(35, 35);
        stage.handleMouseUp(35, 35);
        EXPECT_EQ(got, row.expected);
        // The listeners refer to got, which ends with this row, and the stage lives on into the
        // next one.
        stage.removeEventListener(EventType::Click, a);
        stage.removeEventListener(EventType::DoubleClick, b);
    }
}

TEST_F(StageEvents, ReportsOverOutAndRollsAsThePointerMoves) {
    for (EventType type : {EventType::MouseOver, EventType::MouseOut, EventType::RollOver, EventType::RollOut}) {
        const char* tag = type == EventType::MouseOver  ? "over"
                          : type == EventType::MouseOut ? "out"
                          : type == EventType::RollOver ? "rollOver"
                                                        : "rollOut";
        // Each type gets its own call because the tag is fixed for all the types passed together.
        logTypes({type}, tag);
    }
    // Gives the pointer a known starting node; what this first move reports is then thrown away.
    stage.handleMouseMove(150, 150);  // the stage itself
    log.clear();
    stage.handleMouseMove(35, 35);
    // The stage gets an out but no rollOut, since the pointer is still inside its subtree. The
    // rolls go from the outer node to the inner one, before the over.
    EXPECT_EQ(log, (std::vector<std::string>{"out:stage", "rollOver:outer", "rollOver:inner", "over:inner"}));
    log.clear();
    stage.handleMouseMove(80, 80);
    // Outer gets an over but no rollOver: the pointer was already within it while over its child.
    EXPECT_EQ(log, (std::vector<std::string>{"out:inner", "rollOut:inner", "over:outer"}));
    log.clear();
    stage.handleMouseMove(81, 81);
    EXPECT_TRUE(log.empty());
    stage.handleMouseLeave();
    // On leaving the stage the rolls run the other way, from the node to the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"out:outer", "rollOut:outer", "rollOut:stage"}));
}

TEST_F(StageEvents, CarriesPositionsKeysAndWheelDelta) {
    std::vector<MouseEvent> seen;
    // Copies the event, because the one passed in belongs to the dispatch and may not outlive it.
    auto keep = [&](Event& e) { seen.push_back(static_cast<MouseEvent&>(e)); };
    stage.addEventListener(EventType::MouseWheel, keep);
    stage.addEventListener(EventType::MouseMove, keep);
    // The three flags are shift, alt and ctrl in that order, as the checks below read them back.
    stage.handleWheel(35, 40, -2, KeyModifiers{true, false, true});
    stage.handleMouseMove(12, 13, KeyModifiers{false, true, false});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].delta, -2);
    EXPECT_EQ(seen[0].getTarget(), inner.get());
    EXPECT_EQ(seen[0].localX, 25);  // inner's coordinates are outer's: stage minus 10
    EXPECT_EQ(seen[0].localY, 30);
    EXPECT_TRUE(seen[0].shiftKey() && seen[0].ctrlKey() && !seen[0].altKey());
    EXPECT_EQ(seen[1].stageX, 12);
    EXPECT_TRUE(seen[1].altKey() && !seen[1].shiftKey());
    EXPECT_EQ(stage.getMouseX(), 12);
    // The pointer is at stage y 13 and outer starts at 10, which leaves 3.
    EXPECT_EQ(outer->getMouseY(), 3);
}

TEST_F(StageEvents, KeepsTouchPointIdsApartAndEmulatesTheMouseFromThePrimaryOnly) {
    std::vector<std::string> touches;
    for (EventType type : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd, EventType::TouchTap}) {
        stage.addEventListener(type, [&touches, type](Event& e) {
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
    stage.addEventListener(EventType::MouseDown, [&](Event&) { ++mouseDowns; });
    // Point 7 comes first and is the primary one, marked "p" in the log; it alone also produces a
    // mouse press. It ends on inner, where it began, and so gives a tap. Point 9 begins on outer
    // and ends on the stage, so it gives none.
    stage.handleTouchBegin(7, 35, 35);
    stage.handleTouchBegin(9, 80, 80);
    stage.handleTouchMove(9, 150, 150);
    // An id without a begin is dropped, as is the second end of point 9 below; neither leaves an
    // entry.
    stage.handleTouchMove(4, 35, 35);  // unknown id
    stage.handleTouchEnd(9, 150, 150);
    stage.handleTouchEnd(9, 150, 150);  // already ended
    stage.handleTouchEnd(7, 36, 36);
    EXPECT_EQ(touches, (std::vector<std::string>{"begin 7p inner", "begin 9 outer", "move 9 stage", "end 9 stage",
                                                 "end 7p inner", "tap 7p inner"}));
    EXPECT_EQ(mouseDowns, 1);
    EXPECT_EQ(stage.getTouchCount(), 0u);
}

TEST_F(StageEvents, RollsATouchPointOutOfWhatItLeaves) {
    std::vector<std::string> rolls;
    inner->addEventListener(EventType::TouchRollOut, [&](Event& e) {
        rolls.push_back("inner " + std::to_string(static_cast<TouchEvent&>(e).touchPointID));
    });
    stage.handleTouchBegin(3, 35, 35);
    // One pixel further is still inside inner, so nothing is rolled out until the move to (80,
    // 80), which hits outer.
    stage.handleTouchMove(3, 36, 36);
    EXPECT_TRUE(rolls.empty());
    stage.handleTouchMove(3, 80, 80);
    EXPECT_EQ(rolls, (std::vector<std::string>{"inner 3"}));
}

TEST_F(StageEvents, DeliversEnterFrameToListenersOnAndOffStageEachTick) {
    // The node has no parent, so its frames cannot come by way of the stage's tree.
    auto offStage = std::make_shared<DisplayNode>();
    int onCount = 0, offCount = 0;
    inner->addEventListener(EventType::EnterFrame, [&](Event&) { ++onCount; });
    const ListenerKey key = offStage->addEventListener(EventType::EnterFrame, [&](Event&) { ++offCount; });
    scheduler.setFrameRate(10);
    // At 10 frames a second, 1000 ms bring 10 ticks and the 500 ms further down bring 5, hence 15
    // for the listener that stays.
    scheduler.advance(1000);
    EXPECT_EQ(onCount, 10);
    EXPECT_EQ(offCount, 10);
    offStage->removeEventListener(EventType::EnterFrame, key);
    scheduler.advance(500);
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
    inner->addEventListener(EventType::MouseDown, &control, &Control::onDown);
    // The object and the method together identify a listener, so the repeated call adds nothing
    // and one press counts once.
    inner->addEventListener(EventType::MouseDown, &control, &Control::onDown);  // held once
    stage.handleMouseDown(35, 35);
    EXPECT_EQ(control.downs, 1);
    EXPECT_EQ(control.lastX, 35);
    // One removal is enough even after two additions. It also has to happen before control goes
    // out of scope, since the node outlives it.
    EXPECT_TRUE(inner->removeEventListener(EventType::MouseDown, &control, &Control::onDown));
    stage.handleMouseDown(35, 35);
    EXPECT_EQ(control.downs, 1);
    EXPECT_FALSE(inner->hasEventListener(EventType::MouseDown));
}

}  // namespace
}  // namespace vqmap

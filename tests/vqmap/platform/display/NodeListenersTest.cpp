/*
 * Registers the same method twice on a parent node, once for the capture phase and once for
 * bubbling, and presses on its child to see which registrations are still heard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {
namespace {

// Receives the events and records the phase of each; its book keeps the registrations, so they can
// be removed one by one or all together.
struct PhaseLog {
    void onEvent(Event& event) { phases.push_back(event.getEventPhase()); }
    std::vector<EventPhase> phases;
    NodeListeners book;
};

// A press on the child, heard by the parent in the capture and the bubble phase.
TEST(NodeListenersTest, CaptureAndBubbleListenersAreHeldAndRemovedApart) {
    auto parent = std::make_shared<DisplayNode>();
    auto child = std::make_shared<DisplayNode>();
    parent->addChild(child);
    PhaseLog log;
    log.book.add(*parent, EventType::MouseDown, &log, &PhaseLog::onEvent, true);
    log.book.add(*parent, EventType::MouseDown, &log, &PhaseLog::onEvent, false, 5);
    // Clears the log before dispatching, so each result holds the phases of that one press.
    const auto press = [&] {
        log.phases.clear();
        Event event(EventType::MouseDown, true);
        child->dispatchEvent(event);
        return log.phases;
    };
    EXPECT_EQ(press(), (std::vector<EventPhase>{EventPhase::Capturing, EventPhase::Bubbling}));
    // The capture flag is part of what identifies a registration, so the bubbling one for the same
    // method stays.
    log.book.remove(*parent, EventType::MouseDown, &log, &PhaseLog::onEvent, true);
    EXPECT_EQ(press(), std::vector<EventPhase>{EventPhase::Bubbling});
    // Registered again so that removeAll has listeners of both phases to take away.
    log.book.add(*parent, EventType::MouseDown, &log, &PhaseLog::onEvent, true);
    log.book.removeAll();
    EXPECT_EQ(press(), std::vector<EventPhase>{});
    EXPECT_FALSE(parent->hasEventListener(EventType::MouseDown));
}

}  // namespace
}  // namespace vqmap

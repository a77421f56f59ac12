#pragma once

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/KeyModifiers.hpp"

namespace vqmap {

// One raw touch point: its id, stays the same from begin to end of one finger.
class TouchEvent : public Event {
public:
    TouchEvent(EventType type, bool bubbles) : Event(type, bubbles) {}

    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;  // the first finger down while no other was down
    double stageX = 0;
    double stageY = 0;
    double localX = 0;  // in the target's coordinates
    double localY = 0;
    KeyModifiers modifiers;
    DisplayNode* relatedObject = nullptr;

    bool shiftKey() const { return modifiers.shift; }
    bool altKey() const { return modifiers.alt; }
    bool ctrlKey() const { return modifiers.ctrl; }
};

}  // namespace vqmap

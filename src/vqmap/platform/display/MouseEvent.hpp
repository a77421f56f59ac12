#pragma once

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/KeyModifiers.hpp"

namespace vqmap {

// Pointer event: stage position, position in the target's own coordinates, keys, wheel delta.
class MouseEvent : public Event {
public:
    MouseEvent(EventType type, bool bubbles) : Event(type, bubbles) {}

    double stageX = 0;
    double stageY = 0;
    double localX = 0;  // in the target's coordinates
    double localY = 0;
    KeyModifiers modifiers;
    bool buttonDown = false;
    int delta = 0;                         // wheel: notches, positive away from the user
    DisplayNode* relatedObject = nullptr;  // over/out: the node left or entered; may be null

    bool shiftKey() const { return modifiers.shift; }
    bool altKey() const { return modifiers.alt; }
    bool ctrlKey() const { return modifiers.ctrl; }
};

}  // namespace vqmap

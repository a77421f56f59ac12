#pragma once

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/KeyModifiers.hpp"

namespace vqmap {

// The keys the engine's controls act on; a host maps its own key codes onto these and sends no
// event for any other key.
enum class Key { Left, Right, Up, Down, Plus, Minus, Home };

// A key pressed while the stage had the keyboard focus (a host sends none while a text input of
// its own has it). Dispatched on the stage only; auto-repeat sends one event per repeat.
class KeyboardEvent : public Event {
public:
    KeyboardEvent(EventType type, Key pressed, KeyModifiers held) : Event(type, false), key(pressed), modifiers(held) {}

    Key key;
    KeyModifiers modifiers;
};

}  // namespace vqmap

#pragma once

namespace vqmap {

// Keys held during a pointer event.
struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;

    bool any() const { return shift || alt || ctrl; }
    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

}  // namespace vqmap

#pragma once

namespace vqmap {

// State of the navigation control; the values are its indexes.
enum class TouchStatus {
    TouchStatusNone = 0,
    TouchStatusPan = 1,
    TouchStatusZoom = 2,
    TouchStatusInertia = 3,
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <memory>

namespace vqmap {

class DisplayNode;

// One finger on the screen, positions in stage pixels.
struct Touch {
    std::int32_t id = 0;                // the platform's touch point id
    std::weak_ptr<DisplayNode> target;  // what the finger first touched; not owned
    double initialX = 0;                // where the finger came down
    double initialY = 0;
    double x = 0;  // latest position
    double y = 0;
    bool active = false;  // true once registered by the control
};

}  // namespace vqmap

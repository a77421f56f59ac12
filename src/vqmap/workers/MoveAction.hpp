#pragma once

#include <functional>

#include "vqmap/workers/AnimateAction.hpp"

namespace vqmap {

// A move step: calls the map's move-step function with (dx, dy, first, last); dx, dy in pixels.
class MoveAction : public AnimateAction {
public:
    using StepFunction = std::function<void(double dx, double dy, bool first, bool last)>;

    MoveAction(StepFunction step, double dx, double dy, bool first, bool last);

    // The stored arguments, in call order.
    const double dx;
    const double dy;
    const bool first;
    const bool last;
};

}  // namespace vqmap

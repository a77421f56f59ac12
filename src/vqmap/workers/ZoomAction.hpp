#pragma once

#include <functional>

#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/workers/AnimateAction.hpp"

namespace vqmap {

// A zoom step: calls the map's zoom-step function with (point, delta, first, last); point is a
// stage point, delta a change of level.
class ZoomAction : public AnimateAction {
public:
    using StepFunction = std::function<void(Point point, double delta, bool first, bool last)>;

    ZoomAction(StepFunction step, Point point, double delta, bool first, bool last);

    const Point point;
    const double delta;
    const bool first;
    const bool last;
};

}  // namespace vqmap

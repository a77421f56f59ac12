#include "vqmap/controls/ZoomStepper.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/maps/Map.hpp"

namespace vqmap {

namespace {

// A zoom is queued or running.
bool zooming(const Map& map) { return map.getZoomCounter() > 0 || !map.isZoomStopped(); }

}  // namespace

double ZoomStepper::targetLevel(const Map& map, int direction) const {
    const double base = pending_ && zooming(map) ? pendingTarget_ : std::round(map.getCurrentLevel());
    return std::clamp(base + (direction > 0 ? 1 : -1), std::ceil(map.getMinLevel()), std::floor(map.getMaxLevel()));
}

bool ZoomStepper::step(Map& map, Point about, int direction) {
    const double target = targetLevel(map, direction);
    const double from = pending_ && zooming(map) ? pendingTarget_ : map.getCurrentLevel();
    if (std::abs(target - from) < 1e-9) return false;
    // Queued after the running zoom's steps: the delta counts from where that one ends.
    map.zoomBy(about, target - from);
    pendingTarget_ = target;
    pending_ = true;
    return true;
}

}  // namespace vqmap

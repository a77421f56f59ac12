#pragma once

#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

class Map;

// Whole-level zooms for buttons and keys: each request zooms, animated, to the next whole level
// in its direction within the map's range. Requests made while the previous one still runs
// count from its target, so two quick presses go two levels.
class ZoomStepper {
public:
    // The level a request in direction (+1 in, -1 out) aims at; equal to the current whole level
    // at the end of the range.
    double targetLevel(const Map& map, int direction) const;
    // Zooms about the stage point; false (and nothing queued) at the end of the range.
    bool step(Map& map, Point about, int direction);

private:
    double pendingTarget_ = 0;
    bool pending_ = false;
};

}  // namespace vqmap

#pragma once

#include <span>
#include <vector>

namespace vqmap {

// Where a label runs along a line: its centre and its angle (degrees, clockwise on screen), turned
// to read upright (never more than 90 degrees from level).
struct LineAnchor {
    double x = 0;
    double y = 0;
    double angle = 0;
};

// Finds label places along a polyline (x and y pairs, pixels): in every stretch of spacing pixels
// from the line's start, the window of length pixels that turns least, if it turns less than
// maxTurnDegrees in all. A line shorter than length gives none.
std::vector<LineAnchor> findLineAnchors(std::span<const double> xy, double length, double spacing,
                                        double maxTurnDegrees = 45);

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

// One change of the view that a view history recorded: where the map was when the change began
// ("prev") and when it ended ("next"). Centres are map coordinates, levels zoom levels, points
// stage pixels. The next values stay NaN while the change is under way.
struct ViewRecord {
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    std::int32_t type = 0;  // ViewHistory::TYPE_MOVE or TYPE_ZOOM
    double prevX = kUnset;  // the map centre and level when the change began
    double prevY = kUnset;
    double prevZ = kUnset;
    std::optional<Point> prevP;  // the zoom point given with the beginning; none for a move
    double nextX = kUnset;       // the map centre and level when it ended
    double nextY = kUnset;
    double nextZ = kUnset;
    std::optional<Point> nextP;  // the zoom point given with the end; none for a move
};

}  // namespace vqmap

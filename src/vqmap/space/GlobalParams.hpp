#pragma once

namespace vqmap {

// Process-wide switches shared by every map; the facade sets both together.
struct GlobalParams {
    // Levels: subtracted from the current level before rounding it to the tile level.
    static inline double zoomOffset = 0;
    // When true, scaled tile bitmaps are drawn with smoothing.
    static inline bool tileSmoothing = false;
};

}  // namespace vqmap

#pragma once

#include <cstdint>

#include "vqmap/platform/display/RasterCanvas.hpp"

namespace vqmap {

// A geometry style resolved for a RasterCanvas: plain values a drawing job can read on any
// thread. The fill is 0xAARRGGBB (alpha 0: no fill); the line's width is in device pixels.
struct CanvasStyle {
    std::uint32_t fillArgb = 0;
    bool stroked = false;  // false: no line (the style's width was NaN)
    StrokeStyle line;
};

}  // namespace vqmap

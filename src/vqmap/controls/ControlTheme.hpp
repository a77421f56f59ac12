#pragma once

#include <cstdint>
#include <string>

namespace vqmap {

// The look of the map's on-screen controls (zoom buttons, scale bar). Sizes are stage pixels:
// the display list draws them at the device's resolution, so they stay sharp on HiDPI screens.
struct ControlTheme {
    std::uint32_t fill = 0xFFFFFF;  // button faces and the scale bar's backing
    double fillAlpha = 0.9;
    std::uint32_t line = 0x8C8C8C;  // outlines
    std::uint32_t ink = 0x333333;   // glyphs, bar and text
    std::uint32_t disabledInk = 0xC4C4C4;
    double buttonSize = 30;  // the side of a zoom button
    double margin = 10;      // from the map's edge
    std::string font = "DejaVu Sans";
    double fontSize = 11;
    double scaleBarMaxWidth = 100;  // the longest bar drawn
    friend bool operator==(const ControlTheme&, const ControlTheme&) = default;
};

}  // namespace vqmap

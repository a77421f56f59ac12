#pragma once

#include <cstdint>
#include <memory>

namespace vqmap {

class ShapedText;

// One placed label as drawn: shaped text (laid out before, drawn as it is) turned about its box
// centre, and an optional circle icon. Positions in pixels of whoever draws it (a LabelNode's
// coordinates, a RasterCanvas's path coordinates); colours 0xAARRGGBB, multiplied by opacity.
struct LabelGlyphs {
    std::shared_ptr<const ShapedText> text;  // null: the icon alone
    double x = 0;                            // the text box's centre
    double y = 0;
    double angle = 0;  // degrees, clockwise on screen
    std::uint32_t argb = 0xFF000000;
    std::uint32_t haloArgb = 0;
    double haloWidth = 0;  // pixels round each glyph
    double opacity = 1;
    double iconX = 0;  // the icon's centre
    double iconY = 0;
    double iconRadius = 0;  // 0: no icon
    std::uint32_t iconArgb = 0;
    double iconStrokeWidth = 0;
    std::uint32_t iconStrokeArgb = 0;
};

}  // namespace vqmap

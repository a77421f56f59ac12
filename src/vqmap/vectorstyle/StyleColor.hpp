#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// A colour of a style: red, green, blue and alpha, each in [0, 1], not premultiplied.
struct StyleColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // Reads the CSS forms: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with numbers or
    // percentages, hsl()/hsla(), and the CSS named colours (case-insensitive, blanks trimmed).
    // Components are clamped into range; anything else gives nothing. Never allocates.
    static std::optional<StyleColor> parse(std::string_view text);
    // "rgba(r,g,b,a)" with 0-255 channels, the text form a style's to-string gives.
    std::string toString() const;
    // 0xAARRGGBB, not premultiplied, with opacity (clamped into [0, 1]) multiplied into alpha.
    std::uint32_t toArgb(double opacity = 1) const;

    friend bool operator==(const StyleColor&, const StyleColor&) = default;
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vqmap {

class Style;

// A style as a KML document states it, kept as plain values so that reading a document loads no
// image: the icon is loaded only when a Style is made from it.
struct KmlStyle {
    std::int32_t lineColor = 0;  // 0xRRGGBB
    double lineWidth = 1;        // pixels
    std::int32_t fillColor = 0;  // 0xRRGGBB
    double fillAlpha = 1;        // 0 to 1
    std::string iconHref;        // the IconStyle's Icon href as written; empty when none
    double iconScale = 1;        // the IconStyle's scale: the size of a point's mark, 1 the usual

    // A new Style of these values. Its symbol starts loading iconHref when there is one; without
    // one the symbol has no icon and never shows anything (no load of an empty path is tried).
    std::shared_ptr<Style> toStyle() const;
    // The same without a symbol, for drawing layers (they mark points by a square of their own,
    // scaled by iconScale): no icon is loaded.
    std::shared_ptr<Style> toDrawingStyle() const;
};

}  // namespace vqmap

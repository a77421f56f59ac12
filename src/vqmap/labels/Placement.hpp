#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/labels/CollisionIndex.hpp"
#include "vqmap/platform/display/LabelGlyphs.hpp"

namespace vqmap {

// What the labels are placed for: the screen's rectangle over the map pixels of one zoom level.
// A point at map pixel (mx, my) shows at screen ((mx - left) * scale, (my - top) * scale).
struct LabelView {
    double left = 0;  // map pixels at the screen's top-left
    double top = 0;
    double scale = 1;  // screen pixels per map pixel (between levels while zooming)
    double width = 0;  // screen pixels
    double height = 0;
    double zoom = 0;  // the level of the map pixels: a new zoom places everything again

    bool samePlacementAs(const LabelView& o) const { return zoom == o.zoom && scale == o.scale; }
};

// One label as placed: it stays at its anchor on the map, its text and boxes keep their screen size.
struct PlacedLabel {
    std::string text;
    std::uint32_t layerIndex = 0;
    double anchorX = 0;  // map pixels of the placement's zoom
    double anchorY = 0;
    LabelGlyphs glyphs;           // x, y, iconX, iconY: screen pixels from the anchor
    std::vector<LabelBox> boxes;  // screen pixels from the anchor, padding included
    double opacity = 1;           // now
    double target = 1;            // where the fade goes: 1 shown, 0 leaving
    bool textShown = true;        // false: an optional text gave way, the icon stands alone
};

// The labels of a view, highest priority first (every one with target 1 is clear of the others).
struct Placement {
    LabelView view;
    std::vector<PlacedLabel> labels;

    // The labels to draw for a view of the same zoom (the map may have moved), in screen pixels,
    // lowest priority first so the highest is on top. Lays out no text.
    std::vector<LabelGlyphs> drawList(const LabelView& at) const;
    // Moves every fade on by ms milliseconds (fadeMs for a whole fade) and drops labels faded out.
    // True while some label is still fading.
    bool advance(double ms, double fadeMs = 300);
    // The shown labels' screen boxes in the placement's own view.
    std::vector<LabelBox> screenBoxes(const PlacedLabel& label) const;
};

}  // namespace vqmap

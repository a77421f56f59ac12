/*
 * Carries a finished placement from frame to frame: drawList fixes the labels to the moved map,
 * advance runs their fades, and screenBoxes gives the boxes used for collisions.
 */
#include "vqmap/labels/Placement.hpp"

#include <algorithm>

namespace vqmap {

std::vector<LabelGlyphs> Placement::drawList(const LabelView& at) const {
    std::vector<LabelGlyphs> out;
    out.reserve(labels.size());
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (!(it->opacity > 0)) continue;
        LabelGlyphs g = it->glyphs;
        const double sx = (it->anchorX - at.left) * at.scale, sy = (it->anchorY - at.top) * at.scale;
        // The copied glyphs hold offsets from the anchor; adding its screen position makes them
        // absolute and leaves the stored label unchanged.
        g.x += sx, g.y += sy, g.iconX += sx, g.iconY += sy;
        g.opacity = it->opacity;
        if (!it->textShown) g.text = nullptr;
        out.push_back(std::move(g));
    }
    return out;
}

bool Placement::advance(double ms, double fadeMs) {
    // With fadeMs 300, 30 ms moves the opacity by 0.1; a fadeMs of 0 or less ends the fade at
    // once.
    const double step = fadeMs > 0 ? ms / fadeMs : 1;
    bool fading = false;
    for (PlacedLabel& label : labels) {
        label.opacity = label.target > label.opacity ? std::min(label.target, label.opacity + step)
                                                     : std::max(label.target, label.opacity - step);
        fading = fading || label.opacity != label.target;
    }
    // Exact comparison works because the clamping above lands on the target itself.
    std::erase_if(labels, [](const PlacedLabel& l) { return l.target == 0 && l.opacity == 0; });
    return fading;
}

std::vector<LabelBox> Placement::screenBoxes(const PlacedLabel& label) const {
    const double sx = (label.anchorX - view.left) * view.scale, sy = (label.anchorY - view.top) * view.scale;
    std::vector<LabelBox> out = label.boxes;
    for (LabelBox& b : out) b = {b.left + sx, b.top + sy, b.right + sx, b.bottom + sy};
    return out;
}

}  // namespace vqmap

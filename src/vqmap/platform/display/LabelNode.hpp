#pragma once

#include <vector>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/LabelGlyphs.hpp"

namespace vqmap {

// A display node that draws a batch of placed labels in one paint, in list order (later on top).
// Drawing lays out no text: each label's ShapedText was shaped before. Labels take no pointer hits.
// The node's own scale counts as a passing stretch (a zoom): its text is drawn from the sprites of
// scale 1, stretched, not from new ones.
class LabelNode : public DisplayNode {
public:
    LabelNode() = default;

    // Replaces the batch and asks for a repaint.
    void setLabels(std::vector<LabelGlyphs> labels);
    const std::vector<LabelGlyphs>& getLabels() const { return labels_; }

    // Where a label may draw, in its own coordinates: its box turned any way, with its halo and icon.
    static Rect reachOf(const LabelGlyphs& label);

    void paintContent(PaintContext& context, bool forceSmoothing) const override;
    bool hitContent(double x, double y) const override;
    Rect contentBounds() const override;
    bool isInteractive() const override { return false; }

private:
    std::vector<LabelGlyphs> labels_;
    Rect bounds_;
};

}  // namespace vqmap

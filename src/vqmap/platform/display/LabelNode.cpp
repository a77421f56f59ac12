#include "vqmap/platform/display/LabelNode.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/platform/display/qt/LabelPainting.hpp"

namespace vqmap {

// The label's reach from its centre: half the box's diagonal (any angle), with its halo, and the icon.
Rect LabelNode::reachOf(const LabelGlyphs& label) {
    double left = label.x, top = label.y, right = label.x, bottom = label.y;
    if (label.text) {
        const double r = std::hypot(label.text->width(), label.text->height()) / 2 + label.haloWidth;
        left = label.x - r, top = label.y - r, right = label.x + r, bottom = label.y + r;
    }
    if (label.iconRadius > 0) {
        const double r = label.iconRadius + label.iconStrokeWidth;
        left = std::min(left, label.iconX - r), top = std::min(top, label.iconY - r);
        right = std::max(right, label.iconX + r), bottom = std::max(bottom, label.iconY + r);
    }
    return {left, top, right - left, bottom - top};
}

void LabelNode::setLabels(std::vector<LabelGlyphs> labels) {
    invalidateArea();  // where the old batch was
    labels_ = std::move(labels);
    bounds_ = Rect{};
    for (const LabelGlyphs& label : labels_) bounds_ = bounds_.united(reachOf(label));
    invalidateArea();
}

void LabelNode::paintContent(PaintContext& context, bool forceSmoothing) const {
    DisplayNode::paintContent(context, forceSmoothing);
    QPainter& painter = context.painter;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The node's own scale is a zoom's stretch (it rests at 1): its text keeps the sprites of rest.
    const double stretch = getScaleX() == getScaleY() && getScaleX() > 0 ? getScaleX() : 1;
    for (const LabelGlyphs& label : labels_) paintLabel(painter, label, stretch);
}

bool LabelNode::hitContent(double, double) const { return false; }

Rect LabelNode::contentBounds() const { return labels_.empty() ? DisplayNode::contentBounds() : bounds_; }

}  // namespace vqmap

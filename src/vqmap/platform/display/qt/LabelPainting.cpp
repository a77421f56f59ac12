#include "vqmap/platform/display/qt/LabelPainting.hpp"

#include <QPainter>

#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

namespace vqmap {

// Only what a label changes is set back (opacity, pen, brush): a full save and restore per label
// would cost more than drawing it.
void paintLabel(QPainter& painter, const LabelGlyphs& label, double stretch) {
    if (!(label.opacity > 0)) return;
    const double opacity = painter.opacity();
    if (label.opacity < 1) painter.setOpacity(opacity * label.opacity);
    if (label.iconRadius > 0) {
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        painter.setPen(label.iconStrokeWidth > 0 ? QPen(QColor::fromRgba(label.iconStrokeArgb), label.iconStrokeWidth)
                                                 : QPen(Qt::NoPen));
        painter.setBrush(QColor::fromRgba(label.iconArgb));
        painter.drawEllipse(QPointF(label.iconX, label.iconY), label.iconRadius, label.iconRadius);
        painter.setPen(pen);
        painter.setBrush(brush);
    }
    if (label.text) {
        paintShapedText(painter, *label.text, QPointF(label.x, label.y), label.angle,
                        TextInk{label.argb, label.haloArgb, label.haloWidth}, stretch);
    }
    if (label.opacity < 1) painter.setOpacity(opacity);
}

}  // namespace vqmap

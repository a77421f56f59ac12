#include "vqmap/platform/display/qt/LabelPainting.hpp"

#include <QPainter>

#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

namespace vqmap {

void paintLabel(QPainter& painter, const LabelGlyphs& label) {
    if (!(label.opacity > 0)) return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(label.opacity, 1.0));
    if (label.iconRadius > 0) {
        painter.setPen(label.iconStrokeWidth > 0 ? QPen(QColor::fromRgba(label.iconStrokeArgb), label.iconStrokeWidth)
                                                 : QPen(Qt::NoPen));
        painter.setBrush(QColor::fromRgba(label.iconArgb));
        painter.drawEllipse(QPointF(label.iconX, label.iconY), label.iconRadius, label.iconRadius);
        painter.setBrush(Qt::NoBrush);
    }
    if (label.text) {
        paintShapedText(painter, *label.text, QPointF(label.x, label.y), label.angle,
                        TextInk{label.argb, label.haloArgb, label.haloWidth});
    }
    painter.restore();
}

}  // namespace vqmap

/*
 * Paints a see-through black layer and reports mouse presses as taps; an opacity of 0.5 becomes
 * alpha 128.
 */
#include "lorvane/customs/Backdrop.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lorvane {

Backdrop::Backdrop(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {}

void Backdrop::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(255 * opacity_))));
}

void Backdrop::mousePressEvent(QMouseEvent* event) {
    // Accepted, so the press does not travel on to the parent widget.
    event->accept();
    if (onTap) onTap();
}

}  // namespace lorvane

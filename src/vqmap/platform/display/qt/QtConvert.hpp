#pragma once

// Platform-internal conversions between the platform's value types and Qt's.
#include <QColor>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cstdint>

#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap::qt {

// Qt's row-vector convention: QTransform(m11, m12, m21, m22, dx, dy) maps x to m11·x + m21·y + dx.
inline QTransform toQt(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }
inline Matrix fromQt(const QTransform& t) { return Matrix(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()); }
inline QRectF toQt(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }
inline Rect fromQt(const QRectF& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

// 0xRRGGBB with an opacity 0..1.
inline QColor colour(uint32_t rgb, double alpha) {
    QColor c(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

}  // namespace vqmap::qt

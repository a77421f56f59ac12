/*
 * Composes, builds and inverts the affine transforms; scale and rotate go through concat, so each
 * acts on the result of the steps before it.
 */
#include "vqmap/platform/display/Matrix.hpp"

#include <cmath>

namespace vqmap {

void Matrix::concat(const Matrix& m) {
    // The products still need the old fields while a to ty are being overwritten.
    const Matrix t = *this;
    a = t.a * m.a + t.b * m.c;
    b = t.a * m.b + t.b * m.d;
    c = t.c * m.a + t.d * m.c;
    d = t.c * m.b + t.d * m.d;
    tx = t.tx * m.a + t.ty * m.c + m.tx;
    ty = t.tx * m.b + t.ty * m.d + m.ty;
}

void Matrix::translate(double dx, double dy) {
    // As the last step, a move leaves a to d alone.
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) { concat(Matrix(sx, 0, 0, sy, 0, 0)); }

void Matrix::rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::createBox(double sx, double sy, double radians, double dx, double dy) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    *this = Matrix(sx * cs, sx * sn, -sy * sn, sy * cs, dx, dy);
}

bool Matrix::invert() {
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) {
        *this = Matrix(0, 0, 0, 0, 0, 0);
        return false;
    }
    const Matrix t = *this;
    a = t.d / det;
    b = -t.b / det;
    c = -t.c / det;
    d = t.a / det;
    // Undoes the old offset in inverted units: scale 2 with tx 10 gives a = 0.5 and tx = (0 - 2 *
    // 10) / 4 = -5.
    tx = (t.c * t.ty - t.d * t.tx) / det;
    ty = (t.b * t.tx - t.a * t.ty) / det;
    return true;
}

}  // namespace vqmap

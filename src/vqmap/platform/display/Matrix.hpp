#pragma once

namespace vqmap {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A 2D affine transform mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty). Composition follows
// the order of calls: translate then rotate applies the translation first.
class Matrix {
public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    // Each of these appends a step after the current transform.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    // this = this followed by other.
    void concat(const Matrix& other);
    // Scale, then rotate, then translate, from identity (the order a node applies its own fields).
    void createBox(double sx, double sy, double radians = 0, double dx = 0, double dy = 0);
    // A singular matrix inverts to all zeros and returns false.
    bool invert();
    double determinant() const { return a * d - b * c; }

    Point transformPoint(Point p) const { return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Without the translation (for vectors).
    Point deltaTransformPoint(Point p) const { return Point{a * p.x + c * p.y, b * p.x + d * p.y}; }

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace vqmap

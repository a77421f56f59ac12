/*
 * Supplies the fallback answers for shapes that do not override an operation, the widening of
 * bounds, and the static vertex-list calculations. The ring functions expect a closed ring whose
 * last vertex repeats the first, and they walk consecutive pairs without adding a closing edge.
 * Apart from the two bound checks, nothing here changes state.
 */
#include "vqmap/geometries/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vqmap {

namespace {

// Lists of unequal length count as their common prefix.
std::size_t vertexCount(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    return std::min(xs.vector.size(), ys.vector.size());
}

}  // namespace

bool Geometry::intersectLines(const TypedArray<double>&, const TypedArray<double>&) const { return false; }

bool Geometry::intersectBox(const Extent&) const { return false; }

std::vector<unsigned char> Geometry::getWKB() const { throw std::logic_error(ABSTRACT_METHOD); }

double Geometry::getPlanarDistance() const { return 0; }

double Geometry::getPlanarArea() const { return 0; }

double Geometry::getGeodesicDistance(std::string_view) const { return 0; }

double Geometry::getGeodesicArea(std::string_view) const { return 0; }
double Geometry::getEllipsoidalArea(std::string_view) const { return 0; }

bool Geometry::containPoint(double, double) const { return false; }

// Two separate tests, not an else: on empty bounds the first value must set both edges, so x = 5
// turns (+inf, -inf) into (5, 5). A NaN fails both and changes nothing.
void Geometry::checkBoundX(double x) {
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
}

void Geometry::checkBoundY(double y) {
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
}

bool Geometry::isClockwise(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t n = vertexCount(xs, ys);
    // A closed triangle already takes 4 vertices. False therefore also covers rings too short to
    // judge, not just anticlockwise ones.
    if (n < 4) return false;
    const auto& x = xs.vector;
    const auto& y = ys.vector;
    std::size_t top = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (y[i] > y[top]) top = i;  // strict: the first of equal tops wins
    }
    // The last vertex repeats the first, so the neighbours wrap past it.
    const std::size_t prev = top == 0 ? n - 2 : top - 1;
    // In a closed ring the last vertex cannot win, as it only ties with the first; this wrap
    // serves lists that are not closed.
    const std::size_t next = top == n - 1 ? 1 : top + 1;
    const double d1x = x[prev] - x[top], d1y = y[prev] - y[top];
    const double d2x = x[next] - x[top], d2y = y[next] - y[top];
    // Cross product of the edges to the next and previous vertices; the top vertex is convex, so
    // its turn gives the ring's direction. For (0,0) (0,1) (1,1) (1,0) (0,0), top is 1 and c is
    // -1, so clockwise.
    const double c = d2x * d1y - d2y * d1x;
    // The neighbours are in line with the top, as on a flat top edge; running left to right along
    // it is clockwise.
    if (c == 0) return x[prev] < x[next];
    return c < 0;
}

bool Geometry::isIntersect(const TypedArray<double>& xs1, const TypedArray<double>& ys1, const TypedArray<double>& xs2,
                           const TypedArray<double>& ys2) {
    const std::size_t n1 = vertexCount(xs1, ys1);
    const std::size_t n2 = vertexCount(xs2, ys2);
    if (n1 < 2 || n2 < 2) return false;
    const auto &px = xs1.vector, &py = ys1.vector, &qx = xs2.vector, &qy = ys2.vector;
    for (std::size_t i = 0; i + 1 < n1; ++i) {
        const double p1x = px[i], p1y = py[i], p2x = px[i + 1], p2y = py[i + 1];
        // Normal of the first segment; t below is the position along the second, 0 at its start
        // and 1 at its end. The first segment's own ends do not limit the hit: (0,0)-(1,0) against
        // (5,-1)-(5,1) gives t = 0.5 and true.
        const double nx = -(p2y - p1y), ny = p2x - p1x;
        for (std::size_t j = 0; j + 1 < n2; ++j) {
            const double q1x = qx[j], q1y = qy[j], q2x = qx[j + 1], q2y = qy[j + 1];
            // The engine's quick rejection; note that Q1x == Q2x (a vertical second segment)
            // never skips.
            if (p1x < q1x && p2x < q1x && p1x < q2x && q1x < q2x) continue;
            if (p1y < q1y && p2y < q1y && p1y < q2y && q1y < q2y) continue;
            // Where the second segment crosses the line through the first; a zero denominator
            // (parallel) gives an infinite or NaN t, which fails the range test.
            const double t = ((p1x - q1x) * nx + (p1y - q1y) * ny) / ((q2x - q1x) * nx + (q2y - q1y) * ny);
            if (t >= 0 && t <= 1) return true;
        }
    }
    return false;
}

bool Geometry::isPointInRing(double x, double y, const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t n = vertexCount(xs, ys);
    if (n < 4) return false;
    const auto& rx = xs.vector;
    const auto& ry = ys.vector;
    bool inside = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double yi = ry[i], yj = ry[i + 1];
        // Half-open in y: an edge owns its lower end, so bottom edges count and top edges do not.
        if ((yi > y && y >= yj) || (yj > y && y >= yi)) {
            // Counts crossings to the right of the point. The test above rules out yi == yj, so
            // the division is never by zero. The strict comparison puts a point on a square's left
            // edge inside and on its right edge outside.
            if (x < (y - yi) * (rx[i + 1] - rx[i]) / (yj - yi) + rx[i]) inside = !inside;
        }
    }
    return inside;
}

Extent Geometry::computeExtent(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Extent box{inf, inf, -inf, -inf};
    for (double x : xs.vector) {
        // The running value comes first so that a NaN coordinate loses the comparison and is
        // skipped. The two lists are read separately, so extra values in the longer one still
        // count.
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
    }
    for (double y : ys.vector) {
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

double Geometry::computeArea(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t n = xs.vector.size();
    if (n < 4 || n != ys.vector.size()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // For (0,0) (2,0) (2,2) (0,2) (0,0) the terms are 0, 4, 4, 0, which gives an area of 4;
        // the reverse order gives -4.
        sum += xs.vector[i] * ys.vector[i + 1] - xs.vector[i + 1] * ys.vector[i];
    }
    return sum * 0.5;
}

double Geometry::computeDistance(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t n = vertexCount(xs, ys);
    double sum = 0;
    // Written as i + 1 < n because n - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = xs.vector[i + 1] - xs.vector[i], dy = ys.vector[i + 1] - ys.vector[i];
        sum += std::sqrt(dx * dx + dy * dy);
    }
    return sum;
}

}  // namespace vqmap

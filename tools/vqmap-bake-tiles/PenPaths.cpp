#include "PenPaths.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/Graphics.hpp"
#include "vqmap/platform/Rect.hpp"

namespace vqmap::pen_paths {

std::vector<Point> thin(const std::vector<Point>& points, double minStep) {
    std::vector<Point> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (!out.empty() && i + 1 < points.size() && std::hypot(p.x - out.back().x, p.y - out.back().y) < minStep) {
            continue;
        }
        out.push_back(p);
    }
    return out;
}

void polyline(Graphics& g, const std::vector<Point>& points) {
    if (points.size() < 2) return;
    g.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) g.lineTo(points[i].x, points[i].y);
}

void rings(Graphics& g, const std::vector<std::vector<Point>>& rings) {
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        g.moveTo(ring[0].x, ring[0].y);
        for (std::size_t i = 1; i < ring.size(); ++i) g.lineTo(ring[i].x, ring[i].y);
        g.lineTo(ring[0].x, ring[0].y);
    }
}

void dashed(Graphics& g, const std::vector<Point>& points, double on, double off, double capWidth) {
    if (points.size() < 2 || !(on > 0) || !(off >= 0)) return;
    // A round cap adds half the width at each end of a dash.
    const double drawn = std::max(on - capWidth, on * 0.25);
    const double period = on + off;
    double travelled = 0;  // along the line up to the start of the current segment
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1], b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0) continue;
        // The first dash that reaches into this segment: dashes start at multiples of period,
        // offset by half the cap so that the visible dash begins there.
        double start = std::floor(travelled / period) * period + capWidth / 2;
        for (; start < travelled + length; start += period) {
            const double from = std::max(start, travelled), to = std::min(start + drawn, travelled + length);
            if (to <= from) continue;
            const double t0 = (from - travelled) / length, t1 = (to - travelled) / length;
            g.moveTo(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0);
            g.lineTo(a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1);
        }
        travelled += length;
    }
}

Rect bounds(const std::vector<Point>& points) {
    if (points.empty()) return Rect{};
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const Point& p : points) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    // A level line still has a box to intersect with.
    return Rect{l, t, std::max(r - l, 1e-6), std::max(b - t, 1e-6)};
}

}  // namespace vqmap::pen_paths

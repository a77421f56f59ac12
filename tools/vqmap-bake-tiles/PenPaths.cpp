/*
 * Geometry on plain point lists, with no state between calls: lines are thinned, cut into short
 * pieces or dashes, and measured. Two further functions send the points to a Graphics; they set no
 * style or fill, so the caller does that around them.
 */
#include "PenPaths.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap_bake::pen_paths {

std::vector<vqmap::Point> thin(const std::vector<vqmap::Point>& points, double minStep) {
    std::vector<vqmap::Point> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const vqmap::Point& p = points[i];
        // The distance is taken from the last point kept, so small steps add up: for x = 0, 0.2,
        // 0.4 and a step of 0.3, 0.2 goes and 0.4 stays. The final point is always kept, so the
        // line's end does not move.
        if (!out.empty() && i + 1 < points.size() && std::hypot(p.x - out.back().x, p.y - out.back().y) < minStep) {
            continue;
        }
        out.push_back(p);
    }
    return out;
}

void polyline(vqmap::Graphics& g, const std::vector<vqmap::Point>& points) {
    if (points.size() < 2) return;
    g.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) g.lineTo(points[i].x, points[i].y);
}

void rings(vqmap::Graphics& g, const std::vector<std::vector<vqmap::Point>>& rings) {
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        g.moveTo(ring[0].x, ring[0].y);
        for (std::size_t i = 1; i < ring.size(); ++i) g.lineTo(ring[i].x, ring[i].y);
        // Closes the outline whether or not the ring repeats its first point at the end.
        g.lineTo(ring[0].x, ring[0].y);
    }
}

std::vector<std::vector<vqmap::Point>> dashes(const std::vector<vqmap::Point>& points, double on, double off,
                                              double capWidth) {
    std::vector<std::vector<vqmap::Point>> out;
    // Written as negations so that NaN is refused too. A positive period is what makes the dash
    // loop below advance.
    if (points.size() < 2 || !(on > 0) || !(off >= 0)) return out;
    // The caps add half their width at both ends, so the drawn part is shorter: on 6 with cap 2
    // draws 4 and looks like 6. A quarter of `on` is the least, so wide caps still leave a dash.
    const double drawn = std::max(on - capWidth, on * 0.25);
    const double period = on + off;
    // A dash starts at every multiple of period along the line, offset by half the cap so that
    // its visible end begins there. `open` is the dash still running at the current vertex.
    bool open = false;
    double travelled = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const vqmap::Point a = points[i - 1], b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0) continue;
        const auto at = [&](double along) {
            const double t = (along - travelled) / length;
            return vqmap::Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        // Starts from the period containing `travelled`, to find a dash begun on an earlier
        // segment. With period 10, cap 2 and 12 travelled, the start is 11, and a drawn length of
        // 4 leaves 12 to 15 for this segment.
        for (double start = std::floor(travelled / period) * period + capWidth / 2; start < travelled + length;
             start += period) {
            const double from = std::max(start, travelled), to = std::min(start + drawn, travelled + length);
            if (to <= from) continue;
            // A dash that reached the vertex is extended, not started again, so it bends round the
            // corner as one line.
            if (!(open && from == travelled)) out.push_back({at(from)});
            out.back().push_back(at(to));
            // The exact comparison holds because `to` was taken from this same sum by std::min.
            open = to == travelled + length && start + drawn > to;
        }
        travelled += length;
    }
    return out;
}

std::vector<std::vector<vqmap::Point>> pieces(const std::vector<vqmap::Point>& points, double maxSpan) {
    std::vector<std::vector<vqmap::Point>> out;
    if (points.size() < 2) return out;
    out.push_back({points[0]});
    double l = points[0].x, r = l, t = points[0].y, b = t;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const vqmap::Point& p = points[i];
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
        // A piece needs at least one segment before it can be closed, so a single segment longer
        // than maxSpan stays whole.
        if ((r - l > maxSpan || b - t > maxSpan) && out.back().size() > 1) {
            const vqmap::Point joint = out.back().back();
            // The joint is in both pieces, so no gap shows. For x = 0, 100, 150 and a span of 128,
            // the pieces are 0 to 100 and 100 to 150.
            out.push_back({joint});
            l = std::min(joint.x, p.x);
            r = std::max(joint.x, p.x);
            t = std::min(joint.y, p.y);
            b = std::max(joint.y, p.y);
        }
        out.back().push_back(p);
    }
    return out;
}

vqmap::Rect bounds(const std::vector<vqmap::Point>& points) {
    if (points.empty()) return vqmap::Rect{};
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const vqmap::Point& p : points) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    // A level line still has a box to intersect with.
    return vqmap::Rect{l, t, std::max(r - l, 1e-6), std::max(b - t, 1e-6)};
}

}  // namespace vqmap_bake::pen_paths

/*
 * Slides a window of the label's length along a polyline and keeps the straightest position in
 * each stretch. walkLine first sums distance and turning up to every vertex, so the turning inside
 * a window is a difference of two sums found by binary search. findLineAnchors does the sliding,
 * and anchorOf makes the chosen window into a centre and an upright angle.
 */
#include "vqmap/labels/LineAnchors.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vqmap {

namespace {

constexpr double kStep = 4;  // pixels between the window starts tried

struct Walk {
    std::vector<double> at;    // distance of each vertex from the start
    std::vector<double> turn;  // the sum of absolute turns (radians) up to each vertex
};

Walk walkLine(std::span<const double> xy) {
    const std::size_t n = xy.size() / 2;
    Walk w;
    w.at.assign(n, 0);
    w.turn.assign(n, 0);
    std::vector<double> heading(n, 0);  // heading[i]: of the segment ending at vertex i
    for (std::size_t i = 1; i < n; ++i) {
        const double dx = xy[2 * i] - xy[2 * i - 2], dy = xy[2 * i + 1] - xy[2 * i - 1];
        w.at[i] = w.at[i - 1] + std::hypot(dx, dy);
        // A repeated point keeps the heading before it, so it adds no turn.
        heading[i] = dx == 0 && dy == 0 ? heading[i - 1] : std::atan2(dy, dx);
        if (i == 1 && dx == 0 && dy == 0) heading[i] = 0;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        // The remainder takes the short way round: headings of 170 and -170 degrees differ by 20,
        // not 340.
        w.turn[k] = w.turn[k - 1] + std::abs(std::remainder(heading[k + 1] - heading[k], 2 * std::numbers::pi));
    }
    if (n >= 2) w.turn[n - 1] = w.turn[n - 2];
    return w;
}

// The point at distance d along the line.
void pointAt(std::span<const double> xy, const Walk& w, double d, double& x, double& y) {
    const auto it = std::upper_bound(w.at.begin(), w.at.end(), d);
    // Kept to a real segment, so a distance at or past the end gives the last point.
    const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(it - w.at.begin()), 1, w.at.size() - 1);
    const double span = w.at[i] - w.at[i - 1];
    const double f = span > 0 ? std::clamp((d - w.at[i - 1]) / span, 0.0, 1.0) : 0;
    x = xy[2 * i - 2] + f * (xy[2 * i] - xy[2 * i - 2]);
    y = xy[2 * i - 1] + f * (xy[2 * i + 1] - xy[2 * i - 1]);
}

// The turning at the vertices strictly inside (from, to), from >= 0.
double turningWithin(const Walk& w, double from, double to) {
    // Vertices on the window's edges do not count. With vertices at 0, 10, 20 and 30, the window
    // 10 to 30 has first 2 and end 3, which leaves only the bend at 20.
    const auto first = static_cast<std::size_t>(std::upper_bound(w.at.begin(), w.at.end(), from) - w.at.begin());
    const auto end = static_cast<std::size_t>(std::lower_bound(w.at.begin(), w.at.end(), to) - w.at.begin());
    if (first == 0 || end <= first) return 0;
    return w.turn[end - 1] - w.turn[first - 1];
}

LineAnchor anchorOf(std::span<const double> xy, const Walk& w, double from, double length) {
    double x0, y0, x1, y1, cx, cy;
    pointAt(xy, w, from, x0, y0);
    pointAt(xy, w, from + length, x1, y1);
    pointAt(xy, w, from + length / 2, cx, cy);
    double angle = std::atan2(y1 - y0, x1 - x0) * 180 / std::numbers::pi;
    // Half a turn keeps the text on the same chord but upright: 120 becomes -60.
    if (angle > 90) angle -= 180;
    if (angle < -90) angle += 180;
    return {cx, cy, angle};
}

}  // namespace

std::vector<LineAnchor> findLineAnchors(std::span<const double> xy, double length, double spacing,
                                        double maxTurnDegrees) {
    std::vector<LineAnchor> anchors;
    if (xy.size() < 4 || !(length > 0)) return anchors;
    const Walk w = walkLine(xy);
    const double total = w.at.back();
    const double maxTurn = maxTurnDegrees * std::numbers::pi / 180;
    // At least one window fits each full stretch, and the loop's step cannot be 0.
    spacing = std::max(spacing, length);
    for (double stretch = 0; stretch + length <= total; stretch += spacing) {
        double best = -1, bestTurn = maxTurn;
        // A window must end inside its stretch: with total 250, length 100 and spacing 150, the
        // first stretch tries starts from 0 to 50 and the second only 150.
        const double lastStart = std::min(stretch + spacing, total) - length;
        for (double from = stretch; from <= lastStart + 1e-9; from += kStep) {
            const double t = turningWithin(w, from, from + length);
            // Ties go to the earliest window. The second test lets a first window that turns
            // exactly maxTurn through.
            if (t < bestTurn || (best < 0 && t <= bestTurn)) best = from, bestTurn = t;
        }
        if (best >= 0) anchors.push_back(anchorOf(xy, w, best, length));
    }
    return anchors;
}

}  // namespace vqmap

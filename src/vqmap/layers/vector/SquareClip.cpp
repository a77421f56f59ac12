/*
 * Clips rings and lines in real coordinates, reusing member buffers between calls. ring() runs
 * four edge passes one after the other, while line() cuts each segment by itself and joins the
 * pieces that continue each other. Both return references to those buffers, so a result holds only
 * until the next call of the same method.
 */
#include "vqmap/layers/vector/SquareClip.hpp"

#include <utility>

namespace vqmap {

namespace {

// One Sutherland-Hodgman pass: the ring's part on the kept side of one edge of the box.
// side(p) >= 0 keeps p; at(a, b) is where segment a-b crosses the edge.
template <typename Side, typename At>
void clipEdge(const std::vector<SquareClip::Point>& in, std::vector<SquareClip::Point>& out, Side side, At at) {
    // The input and output must be different vectors, as the output is emptied first.
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const SquareClip::Point& a = in[i];
        // The modulo supplies the closing segment from the last point to the first; an empty ring
        // never gets here.
        const SquareClip::Point& b = in[(i + 1) % in.size()];
        const bool aIn = side(a) >= 0;
        const bool bIn = side(b) >= 0;
        if (aIn) out.push_back(a);
        if (aIn != bIn) out.push_back(at(a, b));
    }
}

// Called only when the edge separates a from b, so b.x - a.x is not 0. From (0,0) to (10,20), x =
// 4 gives y = 8.
SquareClip::Point atX(const SquareClip::Point& a, const SquareClip::Point& b, double x) {
    return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
}

SquareClip::Point atY(const SquareClip::Point& a, const SquareClip::Point& b, double y) {
    return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
}

}  // namespace

const std::vector<SquareClip::Point>& SquareClip::ring(std::span<const TilePoint> ring) {
    ring_.clear();
    for (const TilePoint& p : ring) ring_.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    const Extent b = box_;
    clipEdge(
        ring_, scratch_, [&](const Point& p) { return p.x - b.minX; },
        [&](const Point& p, const Point& q) { return atX(p, q, b.minX); });
    clipEdge(
        scratch_, ring_, [&](const Point& p) { return b.maxX - p.x; },
        [&](const Point& p, const Point& q) { return atX(p, q, b.maxX); });
    clipEdge(
        ring_, scratch_, [&](const Point& p) { return p.y - b.minY; },
        [&](const Point& p, const Point& q) { return atY(p, q, b.minY); });
    // The passes alternate between the two buffers; being four, they leave the result in ring_.
    clipEdge(
        scratch_, ring_, [&](const Point& p) { return b.maxY - p.y; },
        [&](const Point& p, const Point& q) { return atY(p, q, b.maxY); });
    // Fewer than three points enclose no area.
    if (ring_.size() < 3) ring_.clear();
    return ring_;
}

bool SquareClip::cutSegment(Point& a, Point& b) const {
    // t0 and t1 bound the part kept, as fractions of the way from a to b.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box_.minX, box_.maxX - a.x, a.y - box_.minY, box_.maxY - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to the edge, outside it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters through this edge and raises t0; a positive one leaves and lowers
        // t1. For x from -5 to 15 in a box of 0 to 10, t0 is 0.25 and t1 0.75, giving x 0 to 10.
        if (p[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    // Kept aside, since the new b is still worked out from the old a.
    const Point start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

const std::vector<std::vector<SquareClip::Point>>& SquareClip::line(std::span<const TilePoint> line) {
    runs_.clear();
    bool open = false;  // the last run goes on
    // Written as i + 1 < size so that an empty line does not wrap the unsigned count; a single
    // point gives no run.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Point a{static_cast<double>(line[i].x), static_cast<double>(line[i].y)};
        Point b{static_cast<double>(line[i + 1].x), static_cast<double>(line[i + 1].y)};
        // Asked before the cut, which moves a onto the box.
        const bool aInside = inside(a);
        if (!cutSegment(a, b)) {
            open = false;
            continue;
        }
        if (!open || !aInside) {
            runs_.emplace_back();
            runs_.back().push_back(a);
        }
        runs_.back().push_back(b);
        // Tests the original end, as b may have been moved to the box. In a box of 0 to 10,
        // (-5,5), (5,5), (15,5) gives one run: (0,5), (5,5), (10,5).
        open = inside({static_cast<double>(line[i + 1].x), static_cast<double>(line[i + 1].y)});
    }
    return runs_;
}

}  // namespace vqmap

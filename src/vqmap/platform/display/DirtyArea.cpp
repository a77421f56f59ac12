#include "vqmap/platform/display/DirtyArea.hpp"

#include <algorithm>
#include <limits>

namespace vqmap {

namespace {

// The union may paint at most this much more than the two rectangles on their own.
constexpr double kMergeSlack = 1.25;

double surface(const Rect& r) { return r.width * r.height; }

// The area the union paints beyond the two rectangles.
double growth(const Rect& a, const Rect& b) {
    return surface(a.united(b)) - surface(a) - surface(b) + surface(a.intersection(b));
}

}  // namespace

DirtyArea::DirtyArea(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) { rects_.reserve(limit_ + 1); }

bool DirtyArea::worthMerging(const Rect& a, const Rect& b) {
    // Judged by what the union paints that neither holds, overlapping or not: two strips that
    // cross at a corner hold much less than the box around them.
    return surface(a.united(b)) <= kMergeSlack * (surface(a) + surface(b) - surface(a.intersection(b)));
}

void DirtyArea::add(const Rect& rect) {
    if (rect.isEmpty()) return;
    Rect grown = rect;
    // A merged rectangle may now reach others: merge until none is worth it.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!worthMerging(rects_[i], grown)) continue;
            grown = grown.united(rects_[i]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    rects_.push_back(grown);
    if (rects_.size() > limit_) mergeClosestPair();
}

void DirtyArea::mergeClosestPair() {
    std::size_t first = 0, second = 1;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            const double g = growth(rects_[i], rects_[j]);
            if (g < least) least = g, first = i, second = j;
        }
    }
    const Rect merged = rects_[first].united(rects_[second]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(first));
    // The merged rectangle may now be worth merging with others.
    add(merged);
}

double DirtyArea::areaOf(const std::vector<Rect>& rects) {
    double sum = 0;
    for (const Rect& r : rects) sum += r.width * r.height;
    return sum;
}

}  // namespace vqmap

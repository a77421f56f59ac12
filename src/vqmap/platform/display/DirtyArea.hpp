#pragma once

#include <cstddef>
#include <vector>

#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

// A few rectangles that hold every rectangle added to them: what a host repaints. A rectangle
// merges into one already held when their union would paint little that neither holds; past
// `limit` rectangles the two that merge with the least growth are merged. Allocates nothing once its
// storage has grown to the limit.
class DirtyArea {
public:
    explicit DirtyArea(std::size_t limit = 16);

    // Empty or NaN rectangles are ignored.
    void add(const Rect& rect);
    void clear() { rects_.clear(); }
    bool isEmpty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    // The sum of the rectangles' areas (overlaps counted twice).
    double area() const { return areaOf(rects_); }
    static double areaOf(const std::vector<Rect>& rects);

private:
    // Whether merging a and b paints little that neither holds.
    static bool worthMerging(const Rect& a, const Rect& b);
    void mergeClosestPair();

    std::size_t limit_;
    std::vector<Rect> rects_;
};

}  // namespace vqmap

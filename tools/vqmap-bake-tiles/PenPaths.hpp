#pragma once

#include <vector>

#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {
class Graphics;
struct Rect;
}  // namespace vqmap

namespace vqmap_bake {

// Line drawing helpers over the vector pen, in the pen's coordinates (level-global pixels).
namespace pen_paths {

// Drops points closer than minStep to the last kept one (the last point is always kept).
std::vector<vqmap::Point> thin(const std::vector<vqmap::Point>& points, double minStep);
void polyline(vqmap::Graphics& g, const std::vector<vqmap::Point>& points);
// Each ring as a closed figure of the open fill.
void rings(vqmap::Graphics& g, const std::vector<std::vector<vqmap::Point>>& rings);
// Dashes of `on` drawn and `off` skipped, measured along the line from its first point, so a
// line cut into tiles shows the same dashes in each. With round caps each dash is drawn
// shortened by the cap width so that it looks `on` long. Each dash is a short polyline (it may
// turn at a vertex of the line).
std::vector<std::vector<vqmap::Point>> dashes(const std::vector<vqmap::Point>& points, double on, double off,
                                              double capWidth);
// Cuts a line into consecutive pieces, each within a square of maxSpan pixels, neighbours
// sharing their end point: a tile then strokes only the pieces near it.
std::vector<std::vector<vqmap::Point>> pieces(const std::vector<vqmap::Point>& points, double maxSpan);
vqmap::Rect bounds(const std::vector<vqmap::Point>& points);

}  // namespace pen_paths

}  // namespace vqmap_bake

/*
 * Keeps a box as two corners in drawn order and derives the ordered bounds from them. The
 * constructor and each setter end in orderBounds, and drawing, box tests, text and measures read
 * only the bounds, so a corner changed without that call would leave them stale.
 */
#include "vqmap/geometries/Envelope.hpp"

#include <algorithm>

#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/geometries/WktText.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap {

Envelope::Envelope(const Coord& startCorner, const Coord& endCorner)
    : Geometry(GeometryType::ENVELOPE), start_(startCorner), end_(endCorner) {
    orderBounds();
}

// Recomputes from both corners instead of widening, so the box can shrink as a corner moves back.
// Start (5, 1) and end (2, 4) give minima (2, 1) and maxima (5, 4).
void Envelope::orderBounds() {
    minX = std::min(start_.x, end_.x);
    maxX = std::max(start_.x, end_.x);
    minY = std::min(start_.y, end_.y);
    maxY = std::max(start_.y, end_.y);
}

void Envelope::setStartX(double x) {
    start_.x = x;
    orderBounds();
}

void Envelope::setStartY(double y) {
    start_.y = y;
    orderBounds();
}

void Envelope::setEndX(double x) {
    end_.x = x;
    orderBounds();
}

void Envelope::setEndY(double y) {
    end_.y = y;
    orderBounds();
}

void Envelope::render(DisplayNode& node, double originX, double originY, double scale,
                      const std::shared_ptr<const GeometryStyle>& style) {
    if (!style) return;
    Graphics& graphics = node.graphics();
    graphics.lineStyle(style->getLineWidth(), static_cast<uint32_t>(style->getLineColor()));
    graphics.beginFill(static_cast<uint32_t>(style->getFillColor()), style->getFillAlpha());
    // Pixel y runs downwards, so the top-left corner comes from maxY: bounds (1, 1) to (4, 3) with
    // origin (0, 0) and scale 2 draw at (2, -6), 6 wide and 4 high.
    graphics.drawRect((minX - originX) * scale, (originY - maxY) * scale, (maxX - minX) * scale, (maxY - minY) * scale);
    graphics.endFill();
}

bool Envelope::intersectBox(const Extent& extent) const { return boundsMeet(extent); }

std::string Envelope::getWKT() const { return "POLYGON " + getWKTBody(); }

std::string Envelope::getWKTBody() const {
    const auto xs = TypedArray<double>::ofArray({minX, maxX, maxX, minX, minX});
    const auto ys = TypedArray<double>::ofArray({minY, minY, maxY, maxY, minY});
    return "(" + wkt::coordinateList(xs, ys) + ")";
}

double Envelope::getPlanarDistance() const { return 2 * ((maxX - minX) + (maxY - minY)); }

double Envelope::getPlanarArea() const { return (maxX - minX) * (maxY - minY); }

Coord Envelope::getCentroid() const { return Coord{(minX + maxX) * 0.5, (minY + maxY) * 0.5}; }

}  // namespace vqmap

#include "vqmap/commands/draw/DrawPolygon.hpp"

#include <utility>

#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/Polygon.hpp"

namespace vqmap {

DrawPolygon::DrawPolygon(std::shared_ptr<FeatureLayer> layer, bool useMouseMove)
    : DrawPolyline(std::move(layer), useMouseMove) {}

void DrawPolygon::initFeature() {
    auto ring = std::make_shared<LinearRing>();
    polyline_ = ring;
    polygon_ = std::make_shared<Polygon>(ring);
    makeFeature(polygon_);
}

void DrawPolygon::addNode(const Coord& coord) {
    polyline_->addNode(coord);
    polygon_->checkBoundX(coord.x);
    polygon_->checkBoundY(coord.y);
}

void DrawPolygon::onDoubleTap(Point point, Coord coord) {
    // A double tap can arrive before any tap (the sketch started between its two touches).
    if (polyline_->getNodeCount() > 0) addNode(polyline_->getNode(0));
    DrawPolyline::onDoubleTap(point, coord);
}

}  // namespace vqmap

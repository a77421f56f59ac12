#pragma once

#include <memory>

#include "vqmap/commands/draw/DrawPolyline.hpp"

namespace vqmap {

class Polygon;

// Sketches a polygon like DrawPolyline sketches a line, on the exterior ring of a polygon without
// holes; the double tap closes the ring with a copy of its first node, so taps A, B and a double
// tap at C give the ring A, A, B, C, A. A ring without nodes is left empty.
class DrawPolygon : public DrawPolyline {
public:
    explicit DrawPolygon(std::shared_ptr<FeatureLayer> layer, bool useMouseMove = false);

    const std::shared_ptr<Polygon>& getPolygon() const { return polygon_; }

protected:
    void initFeature() override;
    // The polygon's own bounds are fixed when it is made: they widen here with its ring's.
    void addNode(const Coord& coord) override;
    void onDoubleTap(Point point, Coord coord) override;

private:
    std::shared_ptr<Polygon> polygon_;
};

}  // namespace vqmap

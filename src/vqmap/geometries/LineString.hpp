#pragma once

#include <cstddef>

#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {

class Graphics;

// A polyline held as two parallel vertex lists. The lists given to the constructor are taken
// over (moved in), not copied.
class LineString : public Geometry {
public:
    TypedArray<double> xs;
    TypedArray<double> ys;

    LineString() : LineString(TypedArray<double>{}, TypedArray<double>{}) {}
    LineString(TypedArray<double> nodeXs, TypedArray<double> nodeYs);

    // Widens the bounds and appends.
    void addNode(const Coord& coord);
    // Overwrites vertex i (i equal to the count appends) and leaves the bounds as they were;
    // a larger i throws std::out_of_range.
    void setNode(std::size_t i, const Coord& coord);
    std::size_t getNodeCount() const;
    // Throws std::out_of_range for an index at or beyond the count.
    Coord getNode(std::size_t i) const;

    void render(DisplayNode& node, double originX, double originY, double scale,
                const std::shared_ptr<const GeometryStyle>& style) override;
    bool intersectLines(const TypedArray<double>& otherXs, const TypedArray<double>& otherYs) const override;
    // Bounds overlap, touching included; false without vertices.
    bool intersectBox(const Extent& extent) const override;
    std::string getWKT() const override;
    std::string getWKTBody() const override;
    double getPlanarDistance() const override;
    double getGeodesicDistance(std::string_view srsCode) const override;
    // Centre of the bounds.
    Coord getCentroid() const override;
    // First vertex when there are at least two, else (NaN, NaN).
    Coord getBase() const override;

    // The path alone (move to the first vertex, lines to the rest), without pen settings.
    void tracePath(Graphics& graphics, double originX, double originY, double scale) const;

protected:
    LineString(GeometryType kind, TypedArray<double> nodeXs, TypedArray<double> nodeYs);
};

}  // namespace vqmap

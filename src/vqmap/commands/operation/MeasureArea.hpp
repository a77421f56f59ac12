#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vqmap/commands/operation/AbstractMeasure.hpp"

namespace vqmap {

// Sketches a polygon on the layer and measures its area in square metres: the title reads
// "面積： " value " 平方公尺". In the plane the area is the absolute shoelace area of the ring (a
// self-crossing ring's lobes cancel as the formula gives); on the ellipsoid it is the
// transformation service's spherical approximation (radius 6378137 m). Exact, it is the area on
// the ellipsoid with geodesic edges (Geometry::getEllipsoidalArea) on every map, the planar grids
// too. A ring too short for an area measures 0.
class MeasureArea : public AbstractMeasure {
public:
    explicit MeasureArea(const std::shared_ptr<FeatureLayer>& layer, bool repeat = false, bool exact = false);

    static std::string areaTitle(double squareMetres);

protected:
    bool measuresInThePlane(std::string_view srsCode) const override;
    double measurePlanar(const Geometry& geometry) const override;
    double measureGeodesic(const Geometry& geometry, std::string_view srsCode) const override;
    std::string title(double value) const override { return areaTitle(value); }

private:
    bool exact_;
};

}  // namespace vqmap

#pragma once

#include <optional>

#include "vqmap/geometries/LineString.hpp"

namespace vqmap {

// A closed line string: the last vertex repeats the first. Its planar and geodesic areas are
// worked out on first request and kept from then on, even if vertices change or another code
// is asked for.
class LinearRing : public LineString {
public:
    LinearRing() : LinearRing(TypedArray<double>{}, TypedArray<double>{}) {}
    LinearRing(TypedArray<double> nodeXs, TypedArray<double> nodeYs);

    std::string getWKT() const override;
    // |signed shoelace area|, kept.
    double getPlanarArea() const override;
    // Kept after the first request, whatever code later requests give.
    double getGeodesicArea(std::string_view srsCode) const override;
    // Not kept: each request measures anew.
    double getEllipsoidalArea(std::string_view srsCode) const override;
    // Inside the bounds (edges included), then the even-odd ring test.
    bool containPoint(double x, double y) const override;

private:
    mutable std::optional<double> planarArea_;
    mutable std::optional<double> geodesicArea_;
};

}  // namespace vqmap

#pragma once

#include <cstddef>

namespace vqmap {

// The area of a polygon on an ellipsoid whose edges are geodesics, for polygons of any size,
// around a pole or across the antimeridian included.
//
// Each edge adds the area between it and the equator, the integral of
// F(φ) = ∫₀^φ M N cos φ' dφ' = b²/2 · (sin φ / (1 − e² sin² φ) + atanh(e sin φ) / e) over the
// longitude along the geodesic (Karney 2013, "Algorithms for geodesics", sec. 6, in the form of an
// integral over the arc σ of the auxiliary sphere, taken by adaptive Gauss-Legendre quadrature).
// The geodesic of each edge comes from Vincenty's inverse iteration (1975), run until λ no longer
// changes. F is taken relative to the first vertex's latitude, so a small polygon loses no digits
// to the large areas between its edges and the equator. A ring that winds around a pole adds
// half the ellipsoid's area; the result is brought into (−A/2, A/2] (A the ellipsoid's area),
// positive for a counter-clockwise ring, as GeographicLib's Planimeter reports it.
class EllipsoidalArea {
public:
    // a: semi-major axis in metres; f: flattening (0 for a sphere).
    EllipsoidalArea(double a, double f);

    // Signed square metres of the ring through the points (longitudes and latitudes in degrees,
    // count of each), closed from the last point back to the first. Fewer than 3 points: 0.
    // NaN when an edge joins two nearly antipodal points, whose geodesic is not found.
    double signedArea(const double* lons, const double* lats, std::size_t count) const;
    // The ellipsoid's whole area, square metres.
    double totalArea() const;

private:
    struct Edge {
        double area = 0;     // between the edge and the equator, F relative to the reference
        bool found = false;  // false when the geodesic was not found
    };
    // The edge from (φ1, λ1) to (φ2, λ2), radians; lambda12 in (−π, π].
    Edge edge(double phi1, double phi2, double lambda12, double reference) const;
    // F(φ) given sin φ, square metres per radian of longitude.
    double areaToEquator(double sinPhi) const;

    double a_, f_, b_, e2_;
};

}  // namespace vqmap

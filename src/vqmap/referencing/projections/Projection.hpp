#pragma once

#include <cstddef>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/TypedArray.hpp"
#include "vqmap/referencing/Parameters.hpp"

namespace vqmap {

// Base of the projections: geographic radians on the reference system's ellipsoid <-> plane
// metres. Holds its own copy of the parsed parameters plus the derived ellipsoid constants. The
// base conversions leave coordinates as they are.
class Projection : public Parameters {
public:
    explicit Projection(const Parameters& params);
    virtual ~Projection() = default;
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    // Projection constants; called once right after construction.
    virtual void init() {}
    // One point in place; z is neither read nor written.
    virtual void forwardCoord(Coord& coord) const;
    virtual void inverseCoord(Coord& coord) const;

    // Parallel lists in place: forward takes x longitude, y latitude (radians) to easting,
    // northing (metres); inverse the other way. Lists of different length: the common prefix.
    void forward(TypedArray<double>& xs, TypedArray<double>& ys) const;
    void inverse(TypedArray<double>& xs, TypedArray<double>& ys) const;
    void forward(double* xs, double* ys, std::size_t count) const { forwardPoints(xs, ys, count); }
    void inverse(double* xs, double* ys, std::size_t count) const { inversePoints(xs, ys, count); }
    // As forward/inverse, but a point the projection refuses (and would leave as it was) becomes
    // NaN, so a chain of conversion steps cannot pass it on as a plausible result.
    void forwardStrict(double* xs, double* ys, std::size_t count) const { forwardPointsStrict(xs, ys, count); }
    void inverseStrict(double* xs, double* ys, std::size_t count) const { inversePointsStrict(xs, ys, count); }

    bool sphere = false;  // axes within 1e-10 m of each other
    double a2 = 0;        // a²
    double b2 = 0;        // b²
    double es = 0;        // squared eccentricity
    double e = 0;         // eccentricity
    double ep2 = 0;       // second eccentricity squared

    // Toolkit of the classic projection library (angles in radians, eps an eccentricity).
    // One step of 2π toward zero for |x| beyond π (by more than 1e-12; no loop).
    static double adjust_lon(double x);
    static double adjust_lat(double x);
    static double asinz(double x);
    static double sign(double x);
    static double sinh(double x);
    static double cosh(double x);
    static double tanh(double x);
    static double asinh(double x);
    static double acosh(double x);
    static double e0fn(double x);
    static double e1fn(double x);
    static double e2fn(double x);
    static double e3fn(double x);
    static double mlfn(double e0, double e1, double e2, double e3, double phi);
    static double msfnz(double eps, double sinphi, double cosphi);
    static double gN(double a, double eps, double sinphi);
    static double tsfnz(double eps, double phi, double sinphi);
    static double srat(double x, double p);
    static double fL(double x, double L);
    static double qsfnz(double eps, double sinphi, double cosphi);
    // -9999 when 16 rounds do not reach 1e-10.
    static double phi2z(double eps, double ts);
    static double latiso(double eps, double phi, double sinphi);
    static double invlatiso(double eps, double L);

protected:
    // Bulk conversions; the base runs forwardCoord / inverseCoord through one scratch Coord.
    // Subclasses override them with loops whose per-point formula is fixed at init.
    virtual void forwardPoints(double* xs, double* ys, std::size_t count) const;
    virtual void inversePoints(double* xs, double* ys, std::size_t count) const;
    // Projections that refuse points override these; the others refuse nothing.
    virtual void forwardPointsStrict(double* xs, double* ys, std::size_t count) const { forwardPoints(xs, ys, count); }
    virtual void inversePointsStrict(double* xs, double* ys, std::size_t count) const { inversePoints(xs, ys, count); }
};

}  // namespace vqmap

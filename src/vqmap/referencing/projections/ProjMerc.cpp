/*
 * Converts between longitude/latitude in radians and Mercator metres, in place, for single points
 * and for parallel arrays. init fixes k0 and points the function pointers at the sphere or
 * ellipsoid formulas; the conversion methods only call through those pointers, so before init runs
 * they change nothing. Each formula is a static per-point function, shared by the single-point
 * call and the array loops.
 */
#include "vqmap/referencing/projections/ProjMerc.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace vqmap {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kRadToDeg = 180 / std::numbers::pi;

template <void (*Point)(const ProjMerc&, double&, double&)>
void eachPoint(const ProjMerc& p, double* xs, double* ys, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Point(p, xs[i], ys[i]);
}

// Outside the valid range (the bounds themselves are valid) or at a pole, where the northing is
// infinite. NaN compares false everywhere, so it passes and stays NaN.
bool outOfRange(double lam, double phi) {
    const double latDeg = phi * kRadToDeg;
    const double lonDeg = lam * kRadToDeg;
    // At ±90° the range test still passes, so the pole needs its own check; 1e-10 rad is about 0.6
    // mm on the earth.
    return latDeg > 90 || latDeg < -90 || lonDeg > 180 || lonDeg < -180 || std::fabs(std::fabs(phi) - kHalfPi) <= 1e-10;
}

// Without Strict this does nothing, so a formula must call it before writing x or y for the point
// to stay whole.
template <bool Strict>
void refuse(double& x, double& y) {
    if constexpr (Strict) {
        x = std::numeric_limits<double>::quiet_NaN();
        y = std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace

ProjMerc::ProjMerc(const Parameters& params)
    : Projection(params),
      forwardBatch_(&eachPoint<&unchanged>),
      inverseBatch_(&eachPoint<&unchanged>),
      forwardStrictBatch_(&eachPoint<&unchanged>),
      inverseStrictBatch_(&eachPoint<&unchanged>) {}

void ProjMerc::init() {
    // NaN means lat_ts was not given, and k0 stays as the base constructor left it. A given lat_ts
    // overrides k0: on a sphere, 60° gives 0.5.
    if (!std::isnan(lat_ts)) {
        // Scale of the parallel of true scale: msfnz(e, sin, cos). The eccentricity e (not es)
        // multiplies the sine, which keeps k0 equal to PROJ's for any lat_ts.
        k0 = sphere ? std::cos(lat_ts) : msfnz(e, std::sin(lat_ts), std::cos(lat_ts));
    }
    if (sphere) {
        forwardPoint_ = &forwardSphere<false>;
        inversePoint_ = &inverseSphere;
        forwardBatch_ = &eachPoint<&forwardSphere<false>>;
        inverseBatch_ = &eachPoint<&inverseSphere>;
        forwardStrictBatch_ = &eachPoint<&forwardSphere<true>>;
        // The spherical inverse is closed-form and refuses nothing, so both inverse loops are the
        // same.
        inverseStrictBatch_ = &eachPoint<&inverseSphere>;
    } else {
        forwardPoint_ = &forwardEllipsoid<false>;
        inversePoint_ = &inverseEllipsoid<false>;
        forwardBatch_ = &eachPoint<&forwardEllipsoid<false>>;
        inverseBatch_ = &eachPoint<&inverseEllipsoid<false>>;
        forwardStrictBatch_ = &eachPoint<&forwardEllipsoid<true>>;
        inverseStrictBatch_ = &eachPoint<&inverseEllipsoid<true>>;
    }
}

void ProjMerc::forwardCoord(Coord& coord) const { forwardPoint_(*this, coord.x, coord.y); }
void ProjMerc::inverseCoord(Coord& coord) const { inversePoint_(*this, coord.x, coord.y); }
void ProjMerc::forwardPoints(double* xs, double* ys, std::size_t count) const { forwardBatch_(*this, xs, ys, count); }
void ProjMerc::inversePoints(double* xs, double* ys, std::size_t count) const { inverseBatch_(*this, xs, ys, count); }
void ProjMerc::forwardPointsStrict(double* xs, double* ys, std::size_t count) const {
    forwardStrictBatch_(*this, xs, ys, count);
}
void ProjMerc::inversePointsStrict(double* xs, double* ys, std::size_t count) const {
    inverseStrictBatch_(*this, xs, ys, count);
}

template <bool Strict>
void ProjMerc::forwardSphere(const ProjMerc& p, double& x, double& y) {
    if (outOfRange(x, y)) return refuse<Strict>(x, y);
    const double phi = y;
    // Wrapping the difference keeps points across the antimeridian close: lon0 = 170° and x =
    // -170° give -340°, which becomes 20°.
    x = p.x0 + p.a * p.k0 * adjust_lon(x - p.lon0);
    y = p.y0 + p.a * p.k0 * std::log(std::tan(kPi / 4 + phi / 2));
}

template <bool Strict>
void ProjMerc::forwardEllipsoid(const ProjMerc& p, double& x, double& y) {
    if (outOfRange(x, y)) return refuse<Strict>(x, y);
    const double phi = y;
    const double con = p.e * std::sin(phi);
    // Same expression as tsfnz, which phi2z inverts. It is 1 at the equator, so the northing there
    // is y0, and below 1 to the north, hence the minus before the logarithm.
    const double ts = std::tan(0.5 * (kHalfPi - phi)) / std::pow((1 - con) / (1 + con), 0.5 * p.e);
    x = p.x0 + p.a * p.k0 * adjust_lon(x - p.lon0);
    y = p.y0 - p.a * p.k0 * std::log(ts);
}

void ProjMerc::inverseSphere(const ProjMerc& p, double& x, double& y) {
    const double ak0 = p.a * p.k0;
    y = kHalfPi - 2 * std::atan(std::exp(-(y - p.y0) / ak0));
    x = adjust_lon(p.lon0 + (x - p.x0) / ak0);
}

template <bool Strict>
void ProjMerc::inverseEllipsoid(const ProjMerc& p, double& x, double& y) {
    const double ak0 = p.a * p.k0;
    const double phi = phi2z(p.e, std::exp(-(y - p.y0) / ak0));
    // phi2z also returns -9999 for a NaN northing. Neither coordinate has been written yet, so the
    // non-strict form keeps the input pair intact.
    if (phi == -9999) return refuse<Strict>(x, y);
    y = phi;
    x = adjust_lon(p.lon0 + (x - p.x0) / ak0);
}

}  // namespace vqmap

/*
 * Derives the ellipsoid constants the projections share, and supplies default in-place conversions
 * and the numeric helpers. The constructor copies the parameters and computes the constants from
 * the axes, so they are ready when a subclass's init reads them. The public array calls go to
 * virtual batch methods, whose base versions pass each point through forwardCoord or inverseCoord;
 * a subclass that overrides only those two still gets working array conversions. The helpers are
 * static and keep no state.
 */
#include "vqmap/referencing/projections/Projection.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vqmap {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
}  // namespace

Projection::Projection(const Parameters& params) {
    clone(params);
    // Making the axes identical before they are squared gives es, e and ep2 of exactly 0, and
    // keeps a rounding difference from putting a negative number under the square root.
    if (std::fabs(a - b) < 1e-10) {
        sphere = true;
        b = a;
    }
    a2 = a * a;
    b2 = b * b;
    es = (a2 - b2) / a2;
    e = std::sqrt(es);
    if (r_a) {
        // Radius of the sphere of equal area: series in es with 1/6, 17/360, 67/3024.
        a *= 1 - es * (0.16666666666666666 + es * (0.04722222222222222 + es * 0.022156084656084655));
        a2 = a * a;
        b2 = b * b;
        // Cleared only now because the series above needs the es of the original axes.
        es = 0;
    }
    ep2 = (a2 - b2) / b2;
    // NaN means no scale was given; a subclass may still replace k0 in init, as ProjMerc does for
    // lat_ts.
    if (std::isnan(k0)) k0 = 1;
}

void Projection::forwardCoord(Coord&) const {}
void Projection::inverseCoord(Coord&) const {}

void Projection::forward(TypedArray<double>& xs, TypedArray<double>& ys) const {
    forwardPoints(xs.vector.data(), ys.vector.data(), std::min(xs.vector.size(), ys.vector.size()));
}

void Projection::inverse(TypedArray<double>& xs, TypedArray<double>& ys) const {
    inversePoints(xs.vector.data(), ys.vector.data(), std::min(xs.vector.size(), ys.vector.size()));
}

void Projection::forwardPoints(double* xs, double* ys, std::size_t count) const {
    Coord scratch;
    for (std::size_t i = 0; i < count; ++i) {
        scratch.x = xs[i];
        scratch.y = ys[i];
        forwardCoord(scratch);
        xs[i] = scratch.x;
        ys[i] = scratch.y;
    }
}

void Projection::inversePoints(double* xs, double* ys, std::size_t count) const {
    Coord scratch;
    for (std::size_t i = 0; i < count; ++i) {
        scratch.x = xs[i];
        scratch.y = ys[i];
        inverseCoord(scratch);
        xs[i] = scratch.x;
        ys[i] = scratch.y;
    }
}

// ±π itself, and rounding a hair beyond it, is kept (as PROJ's adjlon does): wrapping 180° to -180°
// would turn the east edge of a world box into its west edge.
double Projection::adjust_lon(double x) { return std::fabs(x) < kPi + 1e-12 ? x : x - sign(x) * 2 * kPi; }

// A single shift by π, not a reflection at the pole: 100° becomes -80°.
double Projection::adjust_lat(double x) { return std::fabs(x) < kHalfPi ? x : x - sign(x) * kPi; }

// Rounding can leave a sine slightly beyond ±1, where asin would return NaN.
double Projection::asinz(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// Zero counts as positive, so the result is never 0.
double Projection::sign(double x) { return x < 0 ? -1 : 1; }

double Projection::sinh(double x) {
    const double t = std::exp(x);
    return (t - 1 / t) / 2;
}

double Projection::cosh(double x) {
    const double t = std::exp(x);
    return (t + 1 / t) / 2;
}

double Projection::tanh(double x) {
    const double t = std::exp(x);
    return (t - 1 / t) / (t + 1 / t);
}

// Working on |x| and restoring the sign afterwards avoids cancellation between x and the root for
// large negative x.
double Projection::asinh(double x) { return (x >= 0 ? 1 : -1) * std::log(std::fabs(x) + std::sqrt(x * x + 1)); }

double Projection::acosh(double x) { return 2 * std::log(std::sqrt((x + 1) / 2) + std::sqrt((x - 1) / 2)); }

// e0fn to e3fn take the squared eccentricity, not e. At 0 they give 1, 0, 0, 0, and mlfn then
// returns phi itself.
double Projection::e0fn(double x) { return 1 - 0.25 * x * (1 + x / 16 * (3 + 1.25 * x)); }

double Projection::e1fn(double x) { return 0.375 * x * (1 + 0.25 * x * (1 + 0.46875 * x)); }

double Projection::e2fn(double x) { return 0.05859375 * x * x * (1 + 0.75 * x); }

double Projection::e3fn(double x) { return x * x * x * (35.0 / 3072.0); }

// Meridian distance from the equator for a semi-major axis of 1; callers multiply by a to get
// metres.
double Projection::mlfn(double e0, double e1, double e2, double e3, double phi) {
    return e0 * phi - e1 * std::sin(2 * phi) + e2 * std::sin(4 * phi) - e3 * std::sin(6 * phi);
}

// Radius of the parallel divided by the semi-major axis: 1 at the equator, and plain cosphi when
// eps is 0.
double Projection::msfnz(double eps, double sinphi, double cosphi) {
    const double con = eps * sinphi;
    return cosphi / std::sqrt(1 - con * con);
}

double Projection::gN(double a_, double eps, double sinphi) {
    const double con = eps * sinphi;
    return a_ / std::sqrt(1 - con * con);
}

double Projection::tsfnz(double eps, double phi, double sinphi) {
    const double con = eps * sinphi;
    return std::tan(0.5 * (kHalfPi - phi)) / std::pow((1 - con) / (1 + con), 0.5 * eps);
}

double Projection::srat(double x, double p) { return std::pow((1 - x) / (1 + x), p); }

double Projection::fL(double x, double L) { return 2 * std::atan(x * std::exp(L)) - kHalfPi; }

double Projection::qsfnz(double eps, double sinphi, double /*cosphi*/) {
    // As eps nears 0 the logarithm term becomes 0/0 and loses its digits; its limit makes the
    // whole expression 2·sinphi, which is returned below.
    if (eps > 1.0e-7) {
        const double con = eps * sinphi;
        return (1 - eps * eps) * (sinphi / (1 - con * con) - (0.5 / eps) * std::log((1 - con) / (1 + con)));
    }
    return 2 * sinphi;
}

// Inverts tsfnz by fixed-point iteration from the spherical latitude. With eps = 0 the first round
// changes nothing and returns at once.
double Projection::phi2z(double eps, double ts) {
    const double halfE = 0.5 * eps;
    double phi = kHalfPi - 2 * std::atan(ts);
    double dphi = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 16; ++i) {
        const double con = eps * std::sin(phi);
        dphi = kHalfPi - 2 * std::atan(ts * std::pow((1 - con) / (1 + con), halfE)) - phi;
        phi += dphi;
        if (std::fabs(dphi) <= 1e-10) return phi;
    }
    // Reached for NaN input too, since a NaN step never passes the test. The value is no possible
    // latitude, so callers must compare against it before using the result.
    return -9999;
}

double Projection::latiso(double eps, double phi, double sinphi) {
    if (std::fabs(phi) > kHalfPi) return std::numeric_limits<double>::quiet_NaN();
    // The tangent of the rounded π/2 is huge but finite, so the poles are given their infinities
    // explicitly.
    if (phi == kHalfPi) return std::numeric_limits<double>::infinity();
    if (phi == -kHalfPi) return -std::numeric_limits<double>::infinity();
    const double con = eps * sinphi;
    return std::log(std::tan((kHalfPi + phi) / 2)) + eps * std::log((1 - con) / (1 + con)) / 2;
}

double Projection::invlatiso(double eps, double L) {
    // No round limit in the classic library; 64 rounds bound it here (it settles within ~10),
    // so a NaN argument cannot spin forever.
    double phi = fL(1, L);
    // Each round feeds the previous latitude into the eccentricity term that latiso adds. Unlike
    // phi2z there is no failure value: the last phi is returned even if it has not settled. An
    // infinite L gives the matching pole.
    for (int i = 0; i < 64; ++i) {
        const double previous = phi;
        const double s = std::sin(phi);
        phi = fL(std::exp(eps * std::log((1 + eps * s) / (1 - eps * s)) / 2), L);
        if (std::fabs(phi - previous) <= 1.0e-12) break;
    }
    return phi;
}

}  // namespace vqmap

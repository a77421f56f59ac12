#include "vqmap/referencing/projections/ProjTmerc.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vqmap {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

// The per-point formula is a template argument, so each loop inlines it and carries no branch
// on the sphere/ellipsoid choice.
template <void (*Point)(const ProjTmerc&, double&, double&)>
void eachPoint(const ProjTmerc& p, double* xs, double* ys, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Point(p, xs[i], ys[i]);
}

}  // namespace

ProjTmerc::ProjTmerc(const Parameters& params)
    : Projection(params), forwardBatch_(&eachPoint<&unchanged>), inverseBatch_(&eachPoint<&unchanged>) {}

void ProjTmerc::init() {
    e0 = e0fn(es);
    e1 = e1fn(es);
    e2 = e2fn(es);
    e3 = e3fn(es);
    ml0 = a * mlfn(e0, e1, e2, e3, lat0);
    if (sphere) {
        forwardPoint_ = &forwardSphere;
        inversePoint_ = &inverseSphere;
        forwardBatch_ = &eachPoint<&forwardSphere>;
        inverseBatch_ = &eachPoint<&inverseSphere>;
    } else {
        forwardPoint_ = &forwardEllipsoid;
        inversePoint_ = &inverseEllipsoid;
        forwardBatch_ = &eachPoint<&forwardEllipsoid>;
        inverseBatch_ = &eachPoint<&inverseEllipsoid>;
    }
}

void ProjTmerc::forwardCoord(Coord& coord) const { forwardPoint_(*this, coord.x, coord.y); }
void ProjTmerc::inverseCoord(Coord& coord) const { inversePoint_(*this, coord.x, coord.y); }
void ProjTmerc::forwardPoints(double* xs, double* ys, std::size_t count) const { forwardBatch_(*this, xs, ys, count); }
void ProjTmerc::inversePoints(double* xs, double* ys, std::size_t count) const { inverseBatch_(*this, xs, ys, count); }

// The spherical branch applies the false easting and northing like the ellipsoidal one (and as
// PROJ does): without them a sphere grid with x_0 = 500000 would land 500 km off its own origin.
void ProjTmerc::forwardSphere(const ProjTmerc& p, double& x, double& y) {
    const double lam = adjust_lon(x - p.lon0);
    const double phi = y;
    const double cosphi = std::cos(phi);
    const double b = cosphi * std::sin(lam);
    if (std::fabs(std::fabs(b) - 1) < 1e-10) {
        // 90° from the central meridian: the point projects to infinity.
        x = 0;
        y = 0;
        return;
    }
    // Rounding can push the cosine a hair past 1 near the central meridian; acos would give NaN.
    double c = std::acos(std::clamp(cosphi * std::cos(lam) / std::sqrt(1 - b * b), -1.0, 1.0));
    if (phi < 0) c = -c;
    x = 0.5 * p.a * p.k0 * std::log((1 + b) / (1 - b)) + p.x0;
    y = p.a * p.k0 * (c - p.lat0) + p.y0;
}

void ProjTmerc::forwardEllipsoid(const ProjTmerc& p, double& x, double& y) {
    const double lam = adjust_lon(x - p.lon0);
    const double phi = y;
    const double sinphi = std::sin(phi);
    const double cosphi = std::cos(phi);
    const double al = cosphi * lam;
    const double als = al * al;
    const double c = p.ep2 * cosphi * cosphi;
    const double tq = std::tan(phi);
    const double t = tq * tq;
    const double n = p.a / std::sqrt(1 - p.es * sinphi * sinphi);
    const double ml = p.a * mlfn(p.e0, p.e1, p.e2, p.e3, phi);
    x = p.k0 * n * al * (1 + als / 6 * ((1 - t + c) + als / 20 * ((5 - 18 * t + t * t) + 72 * c - 58 * p.ep2))) + p.x0;
    y = p.k0 * (ml - p.ml0 +
                n * tq *
                    (als * (0.5 + als / 24 *
                                      ((5 - t + 9 * c) + 4 * c * c +
                                       als / 30 * ((61 - 58 * t + t * t) + 600 * c - 330 * p.ep2))))) +
        p.y0;
}

void ProjTmerc::inverseSphere(const ProjTmerc& p, double& x, double& y) {
    const double f = std::exp((x - p.x0) / (p.a * p.k0));
    const double g = 0.5 * (f - 1 / f);
    const double t = p.lat0 + (y - p.y0) / (p.a * p.k0);
    const double h = std::cos(t);
    double phi = std::asin(std::min(1.0, std::sqrt((1 - h * h) / (1 + g * g))));
    if (t < 0) phi = -phi;
    x = (g == 0 && h == 0) ? p.lon0 : adjust_lon(std::atan2(g, h) + p.lon0);
    y = phi;
}

void ProjTmerc::inverseEllipsoid(const ProjTmerc& p, double& x, double& y) {
    const double xp = x - p.x0;
    const double yp = y - p.y0;
    const double m = (p.ml0 + yp / p.k0) / p.a;
    // Footpoint latitude by fixed-point iteration on the meridian-distance series.
    double phi1 = m;
    for (int i = 0; i < 6; ++i) {
        const double delta =
            (m + p.e1 * std::sin(2 * phi1) - p.e2 * std::sin(4 * phi1) + p.e3 * std::sin(6 * phi1)) / p.e0 - phi1;
        phi1 += delta;
        if (std::fabs(delta) <= 1e-10) break;
    }
    if (std::fabs(phi1) >= kHalfPi) {  // NaN falls through and stays NaN
        x = p.lon0;
        y = yp < 0 ? -kHalfPi : kHalfPi;
        return;
    }
    const double s = std::sin(phi1);
    const double c = std::cos(phi1);
    const double t = std::tan(phi1);
    const double cc = p.ep2 * c * c;
    const double cs = cc * cc;
    const double tt = t * t;
    const double ts = tt * tt;
    const double q = 1 - p.es * s * s;
    const double n = p.a / std::sqrt(q);
    const double r = n * (1 - p.es) / q;
    const double d = xp / (n * p.k0);
    const double ds = d * d;
    y = phi1 - (n * t * ds / r) * (0.5 - ds / 24 *
                                             ((5 + 3 * tt) + 10 * cc - 4 * cs - 9 * p.ep2 -
                                              ds / 30 * ((61 + 90 * tt + 298 * cc) + 45 * ts - 252 * p.ep2 - 3 * cs)));
    x = adjust_lon(
        p.lon0 +
        d * (1 - ds / 6 * ((1 + 2 * tt) + cc - ds / 20 * ((5 - 2 * cc + 28 * tt - 3 * cs + 8 * p.ep2) + 24 * ts))) / c);
}

}  // namespace vqmap

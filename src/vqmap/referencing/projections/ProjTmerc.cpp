#include "vqmap/referencing/projections/ProjTmerc.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vqmap {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// Reciprocals of the series' divisors: a product is several times cheaper than a quotient.
constexpr double kSixth = 1.0 / 6;
constexpr double kTwelfth = 1.0 / 12;
constexpr double kTwentieth = 1.0 / 20;
constexpr double kTwentyFourth = 1.0 / 24;
constexpr double kThirtieth = 1.0 / 30;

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
    } else if (fitFootpointSeries()) {
        forwardPoint_ = &forwardEllipsoid;
        inversePoint_ = &inverseEllipsoidSeries;
        forwardBatch_ = &eachPoint<&forwardEllipsoid>;
        inverseBatch_ = &eachPoint<&inverseEllipsoidSeries>;
    } else {
        forwardPoint_ = &forwardEllipsoid;
        inversePoint_ = &inverseEllipsoid;
        forwardBatch_ = &eachPoint<&forwardEllipsoid>;
        inverseBatch_ = &eachPoint<&inverseEllipsoid>;
    }
}

// The footpoint latitude solves e0·φ − e1·sin 2φ + e2·sin 4φ − e3·sin 6φ = e0·μ. Its solution
// minus μ is odd and of period π in μ, so it is a sine series in 2kμ whose terms shrink about
// 600-fold each on the earth's ellipsoids. The coefficients are the discrete sine transform of
// exact (Newton) solutions at equally spaced μ; the first left out bounds the error.
bool ProjTmerc::fitFootpointSeries() {
    constexpr std::size_t kSamples = 32;
    std::array<double, kSamples> offsets{};
    for (std::size_t j = 0; j < kSamples; ++j) {
        const double mu = std::numbers::pi * static_cast<double>(j) / kSamples;
        double phi = mu;
        for (int round = 0; round < 8; ++round) {
            const double f = mlfn(e0, e1, e2, e3, phi) - e0 * mu;
            const double slope =
                e0 - 2 * e1 * std::cos(2 * phi) + 4 * e2 * std::cos(4 * phi) - 6 * e3 * std::cos(6 * phi);
            phi -= f / slope;
        }
        offsets[j] = phi - mu;
    }
    auto coefficient = [&](std::size_t order) {
        double sum = 0;
        for (std::size_t j = 0; j < kSamples; ++j) {
            sum += offsets[j] * std::sin(2 * std::numbers::pi * static_cast<double>(order * j) / kSamples);
        }
        return 2 * sum / kSamples;
    };
    double reach = 0;
    for (std::size_t term = 0; term < kFootpointTerms; ++term) {
        footpoint_[term] = coefficient(term + 1);
        reach += std::fabs(footpoint_[term]);
    }
    muOrigin_ = ml0 / (a * e0);
    muScale_ = 1 / (a * k0 * e0);
    inverseScale_ = 1 / (a * k0);
    inverseOneMinusEs_ = 1 / (1 - es);
    // reach bounds |φ1 − μ|, which the Taylor steps of inverseEllipsoidSeries assume below 0.01.
    return reach <= 0.01 && std::fabs(coefficient(kFootpointTerms + 1)) <= 1e-16;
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
    fromFootpoint(p, xp, phi1, std::sin(phi1), std::cos(phi1), x, y);
}

// One sine and cosine per point: of μ, from which the series takes sin 2μ and cos 2μ (Clenshaw
// summation) and φ1 = μ + δ its sine and cosine (|δ| < 0.01: the Taylor terms to δ⁶ leave < 1e-18).
void ProjTmerc::inverseEllipsoidSeries(const ProjTmerc& p, double& x, double& y) {
    const double xp = x - p.x0;
    const double yp = y - p.y0;
    const double mu = p.muOrigin_ + yp * p.muScale_;
    const double sinMu = std::sin(mu);
    const double cosMu = std::cos(mu);
    const double sin2 = 2 * sinMu * cosMu;
    const double twoCos2 = 2 * (cosMu - sinMu) * (cosMu + sinMu);
    double b1 = 0, b2 = 0;
    for (std::size_t term = kFootpointTerms; term-- > 0;) {
        const double b0 = p.footpoint_[term] + twoCos2 * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    const double delta = b1 * sin2;
    const double phi1 = mu + delta;
    if (std::fabs(phi1) >= kHalfPi) {  // NaN falls through and stays NaN
        x = p.lon0;
        y = yp < 0 ? -kHalfPi : kHalfPi;
        return;
    }
    const double dd = delta * delta;
    const double sinDelta = delta * (1 - dd * kSixth * (1 - dd * kTwentieth));
    const double cosDelta = 1 - dd * 0.5 * (1 - dd * kTwelfth * (1 - dd * kThirtieth));
    fromFootpoint(p, xp, phi1, sinMu * cosDelta + cosMu * sinDelta, cosMu * cosDelta - sinMu * sinDelta, x, y);
}

// N/R = q/(1 − es) and D = x'·√q/(a·k0), so the only division left is by cos φ1.
void ProjTmerc::fromFootpoint(const ProjTmerc& p, double xp, double phi1, double s, double c, double& x, double& y) {
    const double secant = 1 / c;
    const double t = s * secant;
    const double cc = p.ep2 * c * c;
    const double cs = cc * cc;
    const double tt = t * t;
    const double ts = tt * tt;
    const double q = 1 - p.es * s * s;
    const double d = xp * std::sqrt(q) * p.inverseScale_;
    const double ds = d * d;
    y = phi1 - (t * ds * q * p.inverseOneMinusEs_) *
                   (0.5 - ds * kTwentyFourth *
                              ((5 + 3 * tt) + 10 * cc - 4 * cs - 9 * p.ep2 -
                               ds * kThirtieth * ((61 + 90 * tt + 298 * cc) + 45 * ts - 252 * p.ep2 - 3 * cs)));
    x = adjust_lon(p.lon0 + d *
                                (1 - ds * kSixth *
                                         ((1 + 2 * tt) + cc -
                                          ds * kTwentieth * ((5 - 2 * cc + 28 * tt - 3 * cs + 8 * p.ep2) + 24 * ts))) *
                                secant);
}

}  // namespace vqmap

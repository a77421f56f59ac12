#include "vqmap/referencing/EllipsoidalArea.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace vqmap {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// Gauss-Legendre nodes and weights on [-1, 1], 8 points (symmetric: the positive half).
constexpr std::array<double, 4> kNodes = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                          0.9602898564975363};
constexpr std::array<double, 4> kWeights = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                            0.1012285362903763};
constexpr int kMaxDepth = 30;

// The two integrals of an edge: of dλ/dσ and of (F - F_ref) dλ/dσ.
struct Pair {
    double lambda = 0, area = 0;
};

// A geodesic's constants on the auxiliary sphere.
struct Arc {
    double sinAlpha0, cosAlpha0;
};

}  // namespace

EllipsoidalArea::EllipsoidalArea(double a, double f) : a_(a), f_(f), b_(a * (1 - f)), e2_(f * (2 - f)) {}

double EllipsoidalArea::areaToEquator(double sinPhi) const {
    if (e2_ < 1e-30) return a_ * a_ * sinPhi;
    const double e = std::sqrt(e2_);
    return b_ * b_ / 2 * (sinPhi / (1 - e2_ * sinPhi * sinPhi) + std::atanh(e * sinPhi) / e);
}

double EllipsoidalArea::totalArea() const { return 4 * kPi * areaToEquator(1); }

namespace {

// The integrands at arc σ of a geodesic: dλ/dσ = sqrt(1 - e² cos²β) sin α0 / cos²β, with
// sin β = cos α0 sin σ (Clairaut), and that times F(φ) - reference, tan φ = tan β / (1 - f).
template <typename AreaOf>
Pair integrands(double sigma, const Arc& arc, double e2, double f, double reference, const AreaOf& areaOf) {
    const double sinBeta = arc.cosAlpha0 * std::sin(sigma);
    const double cosSigma = std::cos(sigma);
    const double cos2Beta = arc.sinAlpha0 * arc.sinAlpha0 + arc.cosAlpha0 * arc.cosAlpha0 * cosSigma * cosSigma;
    if (cos2Beta <= 0) return {};  // through a pole: a meridian, no longitude swept
    const double dLambda = std::sqrt(1 - e2 * cos2Beta) * arc.sinAlpha0 / cos2Beta;
    const double sinPhi = sinBeta / std::sqrt(sinBeta * sinBeta + (1 - f) * (1 - f) * cos2Beta);
    return {dLambda, (areaOf(sinPhi) - reference) * dLambda};
}

template <typename Integrand>
Pair gauss(double from, double to, const Integrand& integrand) {
    const double middle = (from + to) / 2, half = (to - from) / 2;
    Pair sum;
    for (std::size_t i = 0; i < kNodes.size(); ++i) {
        for (const double side : {-1.0, 1.0}) {
            const Pair value = integrand(middle + side * half * kNodes[i]);
            sum.lambda += kWeights[i] * value.lambda;
            sum.area += kWeights[i] * value.area;
        }
    }
    return {sum.lambda * half, sum.area * half};
}

// Halves the interval until its two halves agree with the whole within the tolerances (the same
// at every depth: only the few intervals over a sharp peak go deep).
template <typename Integrand>
Pair adaptive(double from, double to, const Pair& whole, const Pair& tolerance, int depth, const Integrand& integrand) {
    const double middle = (from + to) / 2;
    const Pair left = gauss(from, middle, integrand), right = gauss(middle, to, integrand);
    const Pair halves{left.lambda + right.lambda, left.area + right.area};
    const bool close = std::abs(halves.lambda - whole.lambda) <= tolerance.lambda &&
                       std::abs(halves.area - whole.area) <= tolerance.area;
    if (close || depth >= kMaxDepth || !std::isfinite(halves.lambda) || !std::isfinite(halves.area)) return halves;
    const Pair a = adaptive(from, middle, left, tolerance, depth + 1, integrand);
    const Pair b = adaptive(middle, to, right, tolerance, depth + 1, integrand);
    return {a.lambda + b.lambda, a.area + b.area};
}

}  // namespace

EllipsoidalArea::Edge EllipsoidalArea::edge(double phi1, double phi2, double lambda12, double reference) const {
    // An edge to or from a pole is a meridian: it sweeps its longitude at the pole itself.
    if (std::abs(phi1) == kPi / 2 || std::abs(phi2) == kPi / 2) {
        const double pole = std::abs(phi1) == kPi / 2 ? phi1 : phi2;
        return {(areaToEquator(pole > 0 ? 1 : -1) - reference) * lambda12, true};
    }
    // Vincenty 1975, inverse: λ on the auxiliary sphere for the longitude difference L, iterated
    // until it no longer changes (the usual 1e-12 would leave metres of area per edge).
    const double u1 = std::atan((1 - f_) * std::tan(phi1)), u2 = std::atan((1 - f_) * std::tan(phi2));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1), sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    double lambda = lambda12, sinSigma = 0, cosSigma = 1;
    bool converged = false;
    for (int round = 0; round < 200 && !converged; ++round) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::hypot(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
        if (sinSigma == 0) return {0, true};  // the same point twice
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        const double cos2Alpha = 1 - sinAlpha * sinAlpha;
        const double cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double c = f_ / 16 * cos2Alpha * (4 + f_ * (4 - 3 * cos2Alpha));
        const double next =
            lambda12 + (1 - c) * f_ * sinAlpha *
                           (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        converged = std::abs(next - lambda) <= 1e-15;
        lambda = next;
        if (std::abs(lambda) > kPi) return {};  // nearly antipodal: no geodesic found this way
    }
    if (!converged) return {};
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    sinSigma = std::hypot(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    const double alpha1 = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    const Arc arc{std::sin(alpha1) * cosU1, std::hypot(std::cos(alpha1), std::sin(alpha1) * sinU1)};
    const double sigma1 = std::atan2(sinU1, std::cos(alpha1) * cosU1);
    const double sigma2 = sigma1 + std::atan2(sinSigma, cosSigma);
    const auto integrand = [&](double sigma) {
        return integrands(sigma, arc, e2_, f_, reference, [this](double s) { return areaToEquator(s); });
    };
    const Pair tolerance{1e-15 * (std::abs(lambda12) + 1e-20), 1e-15 * a_ * a_ * (std::abs(lambda12) + 1e-20)};
    const Pair whole = gauss(sigma1, sigma2, integrand);
    const Pair sum = adaptive(sigma1, sigma2, whole, tolerance, 0, integrand);
    // A meridian through a pole, or to one, sweeps its longitude at the pole itself.
    if (std::abs(sum.lambda) < 1e-300) return {(areaToEquator(phi1 + phi2 >= 0 ? 1 : -1) - reference) * lambda12, true};
    // The swept longitude is L by construction: scaling to it keeps the ring's longitudes closed
    // whatever is left of the iteration's error.
    return {sum.area * lambda12 / sum.lambda, true};
}

double EllipsoidalArea::signedArea(const double* lons, const double* lats, std::size_t count) const {
    if (count < 3) return 0;
    const double reference = areaToEquator(std::sin(lats[0] * kDegree));
    double sum = 0, swept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + 1 < count ? i + 1 : 0;
        double lambda12 = std::remainder(lons[j] - lons[i], 360.0);
        if (lambda12 == -180) lambda12 = 180;
        const Edge found = edge(lats[i] * kDegree, lats[j] * kDegree, lambda12 * kDegree, reference);
        if (!found.found) return std::nan("");
        sum += found.area;
        swept += lambda12;
    }
    // Area to the left: minus the edges' areas to the equator; a ring around a pole adds a
    // hemisphere, and sweeps its reference band 2πW times.
    const double winding = std::round(swept / 360);
    const double total = totalArea();
    double area = -sum - reference * 2 * kPi * winding + std::abs(winding) * total / 2;
    area = std::remainder(area, total);
    if (area <= -total / 2) area += total;
    return area;
}

}  // namespace vqmap

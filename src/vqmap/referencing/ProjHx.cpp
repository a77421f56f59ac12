/*
 * Converts coordinates between reference systems found by code, and measures lengths and areas on
 * top of those conversions. Points, lists and box corners all reach the raw-pointer
 * transformCoords, which resolves both codes before it writes any coordinate. The measuring
 * methods take the common prefix of their two lists, answer 0 when it holds too few points, and
 * only then look the code up. They work on copies brought to WGS 84 degrees, so the caller's lists
 * stay unchanged, and hand them to distVincenty, a spherical sum or EllipsoidalArea.
 */
#include "vqmap/referencing/ProjHx.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "vqmap/referencing/EllipsoidalArea.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

namespace vqmap {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A reference that can take part in a conversion: known to the registry and with a projection.
std::shared_ptr<const SpatialReference> usable(std::string_view code) {
    // A registered reference without a projection gives null too, so callers report it just like
    // an unknown code.
    auto reference = SpatialReference::get(code);
    return reference && reference->projection ? reference : nullptr;
}

// Copies of two points converted to "EPSG:4326"; false when the code is unknown.
bool toDegrees(std::string_view code, const SpatialReference* source, const TypedArray<double>& xs,
               const TypedArray<double>& ys, std::size_t i, double lonLat[4]) {
    // Reads entries i and i + 1, so the caller must keep i + 1 below the count of both lists.
    lonLat[0] = xs.vector[i];
    lonLat[1] = ys.vector[i];
    lonLat[2] = xs.vector[i + 1];
    lonLat[3] = ys.vector[i + 1];
    if (code == ProjHx::WGS84) return true;
    // lonLat holds x, y, x, y, while transform wants separate lists of longitudes and latitudes,
    // hence the regrouping before and after the call.
    double lon[2] = {lonLat[0], lonLat[2]};
    double lat[2] = {lonLat[1], lonLat[3]};
    if (!source->transform(*SpatialReference::WGS84(), lon, lat, 2)) return false;
    lonLat[0] = lon[0];
    lonLat[1] = lat[0];
    lonLat[2] = lon[1];
    lonLat[3] = lat[1];
    return true;
}

}  // namespace

TransformStatus ProjHx::transformCoords(std::string_view fromCode, std::string_view toCode, double* xs, double* ys,
                                        std::size_t count) {
    if (fromCode.empty() || toCode.empty() || fromCode == toCode) return TransformStatus::Ok;
    const auto source = usable(fromCode);
    if (!source) return TransformStatus::UnknownSource;
    // Both lookups come before the transform, so an unknown target leaves the arrays as untouched
    // as an unknown source.
    const auto target = usable(toCode);
    if (!target) return TransformStatus::UnknownTarget;
    source->transform(*target, xs, ys, count);
    return TransformStatus::Ok;
}

TransformStatus ProjHx::transformCoords(std::string_view fromCode, std::string_view toCode, TypedArray<double>& xs,
                                        TypedArray<double>& ys) {
    return transformCoords(fromCode, toCode, xs.vector.data(), ys.vector.data(),
                           std::min(xs.vector.size(), ys.vector.size()));
}

TransformStatus ProjHx::transformCoord(std::string_view fromCode, std::string_view toCode, Coord& coord) {
    return transformCoords(fromCode, toCode, &coord.x, &coord.y, 1);
}

Extent ProjHx::transformExtent(std::string_view fromCode, std::string_view toCode, const Extent& extent,
                               TransformStatus* status) {
    Coord min = extent.getMin();
    Coord max = extent.getMax();
    TransformStatus outcome = transformCoord(fromCode, toCode, min);
    if (outcome == TransformStatus::Ok) outcome = transformCoord(fromCode, toCode, max);
    if (status) *status = outcome;
    // The first corner may already be converted when the second fails, so the answer is the
    // original box and not the half-converted copies.
    if (outcome != TransformStatus::Ok) return extent;
    return Extent{min.x, min.y, max.x, max.y};
}

std::optional<std::string> ProjHx::getUnits(std::string_view code) {
    const auto reference = SpatialReference::get(code);
    if (!reference || !reference->projection) return std::nullopt;
    return reference->projection->units;
}

double ProjHx::getGeodesicDistance(std::string_view code, const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t count = std::min(xs.getCount(), ys.getCount());
    if (count < 2) return 0;
    const auto source = usable(code);
    if (!source) return kNaN;
    double sum = 0;
    double p[4];
    for (std::size_t i = 0; i + 1 < count; ++i) {
        toDegrees(code, source.get(), xs, ys, i, p);
        // p is longitude first and distVincenty takes latitude first, hence the swapped indices.
        // One NaN leg makes the whole sum NaN.
        sum += distVincenty(p[1], p[0], p[3], p[2]);
    }
    return sum;
}

double ProjHx::getGeodesicArea(std::string_view code, const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t count = std::min(xs.getCount(), ys.getCount());
    if (count < 3) return 0;
    const auto source = usable(code);
    if (!source) return kNaN;
    double sum = 0;
    double p[4];
    for (std::size_t i = 0; i + 1 < count; ++i) {
        toDegrees(code, source.get(), xs, ys, i, p);
        const double lon1 = p[0] * PI_OVER_180, lat1 = p[1] * PI_OVER_180;
        const double lon2 = p[2] * PI_OVER_180, lat2 = p[3] * PI_OVER_180;
        // Each edge adds its longitude step times the sines of its end latitudes; the constant 2
        // cancels once the ring closes, as the steps then sum to 0. For the closed square from 0°
        // to 1° both ways, the bottom edge gives 0.0349066, the top -0.0355158 and the sides 0: a
        // sum of -0.00060921, about 12,391 km² after scaling. The sign only tells the ring's
        // direction and is dropped at the end.
        sum += (lon2 - lon1) * (2 + std::sin(lat1) + std::sin(lat2));
    }
    return std::fabs(sum * 6378137.0 * 6378137.0 * 0.5);
}

double ProjHx::getEllipsoidalArea(std::string_view code, const TypedArray<double>& xs, const TypedArray<double>& ys) {
    const std::size_t count = std::min(xs.getCount(), ys.getCount());
    if (count < 3) return 0;
    const auto source = usable(code);
    if (!source) return kNaN;
    // transformCoords converts in place, so it gets copies, cut to equal length.
    TypedArray<double> lons(xs.vector), lats(ys.vector);
    lons.vector.resize(count);
    lats.vector.resize(count);
    if (transformCoords(code, WGS84, lons, lats) != TransformStatus::Ok) return kNaN;
    // Coordinates shifted onto WGS 84 (the TWD67 grids) and Web Mercator's sphere (its datum is
    // WGS 84) are measured on WGS 84; an unshifted ellipsoid (TWD97's GRS 80) on itself.
    const Ellipsoid* own = source->ellipsoid.get();
    const bool shifted =
        source->datum && (source->datum->type == DatumType::PJD_3PARAM || source->datum->type == DatumType::PJD_7PARAM);
    // The strict b < a rejects a sphere and also a NaN axis; both fall back to WGS 84.
    const bool keepOwn = own && !shifted && own->b < own->a;
    const EllipsoidalArea area =
        keepOwn ? EllipsoidalArea(own->a, 1 - own->b / own->a) : EllipsoidalArea(6378137, 1 / 298.257223563);
    // signedArea lies within half the ellipsoid's area either way, so its absolute value is the
    // smaller side; NaN passes through.
    return std::fabs(area.signedArea(lons.vector.data(), lats.vector.data(), count));
}

double ProjHx::distVincenty(double lat1, double lon1, double lat2, double lon2) {
    // Vincenty 1975, inverse formula, on WGS 84 with the customary fixed b.
    constexpr double a = 6378137;
    constexpr double b = 6356752.3142;
    constexpr double f = 1 / 298.257223563;
    // The difference is taken into [-180°, 180°] first: a whole turn would otherwise start the
    // iteration at λ = 2π, which equals the start of λ', so no round ran and the result read 0 m.
    const double L = std::remainder(lon2 - lon1, 360.0) * PI_OVER_180;
    // A NaN longitude fails the convergence test at once, so the loop would not run and the
    // result would read as 0 m: a position that is not a number has no distance.
    if (std::isnan(L)) return kNaN;
    const double u1 = std::atan((1 - f) * std::tan(lat1 * PI_OVER_180));
    const double u2 = std::atan((1 - f) * std::tan(lat2 * PI_OVER_180));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1);
    const double sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    double lambda = L;
    // Lies outside the range of L, so the first convergence test fails and at least one round
    // runs.
    double lambdaP = 2 * std::numbers::pi;
    int rounds = 20;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    // The convergence test comes first, so rounds drops only when another round is wanted. At most
    // 19 rounds run: converging on the last leaves rounds at 1, otherwise it reaches 0 and the
    // result is NaN.
    while (std::fabs(lambda - lambdaP) > 1e-12 && --rounds > 0) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda) +
                             (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) * (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        // This return also guards the division by sinSigma below.
        if (sinSigma == 0) return 0;  // coincident points
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha;
        if (std::isnan(cos2SigmaM)) cos2SigmaM = 0;  // equatorial line: cos²α = 0
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        lambdaP = lambda;
        lambda = L + (1 - C) * f * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    }
    if (rounds == 0) return kNaN;
    // On the equator cosSqAlpha is 0, so uSq and B are 0, A is 1 and the result is b times sigma:
    // about 111,319.49 m for 1° of longitude.
    const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return b * A * (sigma - deltaSigma);
}

}  // namespace vqmap

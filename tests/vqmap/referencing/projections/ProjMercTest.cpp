/*
 * Compares Mercator conversions with known coordinates and pins down how bad input is refused.
 * Definition strings go through a helper that parses them, builds the projection and initialises
 * it, so the tests work on a ready object. Table rows run forward from radians to metres and then
 * back through the inverse. The remaining tests cover the choice of scale factor and the two ways
 * of refusing a point: left as it was, or turned into NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/referencing/projections/ProjMerc.hpp"

namespace vqmap {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
// Half the equator's length in metres, about 20037508.34: the easting of longitude π on this
// radius at scale 1.
constexpr double kPiA = std::numbers::pi * 6378137;

// The parsed reference is destroyed on return while the projection lives on, so the projection may
// not depend on it after init().
std::unique_ptr<ProjMerc> merc(const char* definition) {
    const SpatialReference reference("X", definition);
    auto projection = std::make_unique<ProjMerc>(reference.params);
    projection->init();
    return projection;
}

const char* const kWebMercator = "+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0";

struct Row {
    std::string name;
    const char* definition;
    Coord lonLatRad;
    Coord expected;
    double tolerance;
};

TEST(ProjMercForward, Rows) {
    // Inverts y = a·ln(tan(π/4 + φ/2)) for y/a = π, so the northing of this latitude equals kPiA,
    // the easting of the antimeridian.
    const double latOfPi = 2 * std::atan(std::exp(std::numbers::pi)) - std::numbers::pi / 2;  // about 85.05°
    const std::vector<Row> rows = {
        {"origin", kWebMercator, {0, 0}, {0, 0}, 1e-9},
        {"northing of the square world's edge", kWebMercator, {0, latOfPi}, {0, kPiA}, 1e-7},
        {"easting of the antimeridian", kWebMercator, {std::numbers::pi, 0}, {kPiA, 0}, 1e-7},
        {"western antimeridian", kWebMercator, {-std::numbers::pi, 0}, {-kPiA, 0}, 1e-7},
        // echo 10 50 0 0 | cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
        //     +step +proj=merc +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84
        {"ellipsoid",
         "+proj=merc +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=wgs84",
         {10 * kDeg, 50 * kDeg},
         {1113194.9079327357, 6413524.5941636404},
         1e-6},
        // The scale of the true-scale parallel uses e·sinφ, as PROJ does:
        // echo 10 50 0 0 | cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
        //     +step +proj=merc +lat_ts=45 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84
        {"ellipsoid with a true-scale parallel",
         "+proj=merc +lat_ts=45 +lon_0=0 +x_0=0 +y_0=0 +ellps=wgs84",
         {10 * kDeg, 50 * kDeg},
         {788468.3509397812, 4542655.6701223198},
         1e-6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto projection = merc(row.definition);
        Coord point = row.lonLatRad;
        projection->forwardCoord(point);
        EXPECT_NEAR(point.x, row.expected.x, row.tolerance);
        EXPECT_NEAR(point.y, row.expected.y, row.tolerance);
        // Starts from the computed point and not from the table's figures, whose rounding would
        // otherwise count against the 1e-12 rad limit (about 6 µm on the ground).
        Coord back = point;
        projection->inverseCoord(back);
        EXPECT_NEAR(back.x, row.lonLatRad.x, 1e-12) << "round trip";
        EXPECT_NEAR(back.y, row.lonLatRad.y, 1e-12) << "round trip";
    }
}

TEST(ProjMerc, TrueScaleParallelSetsTheScale) {
    EXPECT_EQ(merc("+proj=merc +lat_ts=0 +ellps=grs80 +k=0.5")->k0, 1);  // replaces "k"
    EXPECT_EQ(merc("+proj=merc +ellps=grs80 +k=0.5")->k0, 0.5);
    // On a sphere the scale is simply the cosine of the true-scale latitude, here 0.5; an
    // ellipsoid also needs its eccentricity in the formula.
    EXPECT_DOUBLE_EQ(merc("+proj=merc +lat_ts=60 +a=6378137 +b=6378137")->k0, std::cos(60 * kDeg));
}

TEST(ProjMerc, PolesAndOutOfRangeInputsAreLeftUnchanged) {
    const auto projection = merc(kWebMercator);
    const auto ellipsoid = merc("+proj=merc +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=wgs84");
    // At the poles the northing would be infinite. Longitudes past ±180° are refused rather than
    // wrapped, so 190° does not become -170°, while exactly ±180° is accepted in the table above.
    const std::vector<Coord> refused = {
        {0, std::numbers::pi / 2}, {1, -std::numbers::pi / 2}, {190 * kDeg, 0.3},
        {-180.01 * kDeg, 0.3},     {0.3, 91 * kDeg},
    };
    for (const Coord& input : refused) {
        SCOPED_TRACE(input.x);
        for (const ProjMerc* p : {projection.get(), ellipsoid.get()}) {
            Coord point = input;
            p->forwardCoord(point);
            EXPECT_EQ(point, input);
            // The strict form used inside conversions marks the refusal instead.
            double x = input.x, y = input.y;
            p->forwardStrict(&x, &y, 1);
            EXPECT_TRUE(std::isnan(x) && std::isnan(y));
        }
    }
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/referencing/projections/ProjTmerc.hpp"

namespace vqmap {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

std::unique_ptr<ProjTmerc> tmerc(const char* definition) {
    const SpatialReference reference("X", definition);
    auto projection = std::make_unique<ProjTmerc>(reference.params);
    projection->init();
    return projection;
}

const char* const kTwd97 = "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=grs80";
// The TWD67 grid's projection alone, without its datum shift.
const char* const kTwd67 = "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=aust_sa";
const char* const kSphere = "+proj=tmerc +lat_0=10 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=100000 +a=6371000 +b=6371000";

struct Row {
    std::string name;
    const char* definition;
    Coord lonLatDeg;
    Coord expected;
    double tolerance;
};

TEST(ProjTmercForward, Rows) {
    const std::vector<Row> rows = {
        // On the central meridian at the equator every term of the series vanishes.
        {"TWD97 origin", kTwd97, {121, 0}, {250000, 0}, 0},
        // 0.9999 times the GRS 1980 meridian arc to 23° N:
        // echo 121 23 | proj -f %.6f +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80
        {"TWD97 on the central meridian", kTwd97, {121, 23}, {250000, 2544283.124794}, 1e-5},
        // Two degrees off the meridian the series still agrees with PROJ's exact algorithm:
        // echo 119 21.5 | proj -f %.6f (same definition) -> 42749.313378 2379525.257261
        {"TWD97 two degrees west", kTwd97, {119, 21.5}, {42749.313378, 2379525.257261}, 1e-5},
        // The spherical formulas, with their false easting and northing:
        // echo 10 50 0 0 | cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step
        //     +proj=tmerc +lat_0=10 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=100000 +a=6371000 +b=6371000
        {"sphere", kSphere, {10, 50}, {571445.5011715569, 4546495.5821947986}, 1e-6},
        // 90° from the central meridian on the sphere the point lies at infinity: (0, 0).
        {"sphere at infinity", kSphere, {99, 0}, {0, 0}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto projection = tmerc(row.definition);
        Coord point{row.lonLatDeg.x * kDeg, row.lonLatDeg.y * kDeg, 3};
        projection->forwardCoord(point);
        EXPECT_NEAR(point.x, row.expected.x, row.tolerance);
        EXPECT_NEAR(point.y, row.expected.y, row.tolerance);
        EXPECT_EQ(point.z, 3);
    }
    EXPECT_EQ(tmerc(kTwd97)->ml0, 0);  // lat_0 = 0
}

// PROJ 9.1.1's exact algorithm, the definitions above with ellipsoid names in PROJ's spelling
// (GRS80, aust_SA): echo X Y | proj -I -f %.10f DEFINITION. On the central meridian the result is
// the footpoint latitude alone; the series in use truncates the meridian distance at es³, which
// stays under a millimetre (1e-8°) of PROJ's to 72° N.
TEST(ProjTmercInverse, Rows) {
    const std::vector<Row> rows = {
        {"TWD97 footpoint 45° S", kTwd97, {121, -45.1399732918}, {250000, -5000000}, 1e-8},
        {"TWD97 footpoint 72° N", kTwd97, {121, 72.0777039368}, {250000, 8000000}, 1e-8},
        {"TWD97 north-west of Taipei", kTwd97, {119.5137069803, 25.0306886947}, {100000, 2770000}, 1e-8},
        {"TWD97 south-east", kTwd97, {122.4495219986, 21.6905765275}, {400000, 2400000}, 1e-8},
        {"TWD67 footpoint 45° S", kTwd67, {121, -45.1398163657}, {250000, -5000000}, 1e-8},
        {"TWD67 footpoint 72° N", kTwd67, {121, 72.0774503440}, {250000, 8000000}, 1e-8},
        {"TWD67 north-west of Taipei", kTwd67, {119.5137134018, 25.0306022967}, {100000, 2770000}, 1e-8},
        {"TWD67 south-east", kTwd67, {122.4495160076, 21.6905017141}, {400000, 2400000}, 1e-8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto projection = tmerc(row.definition);
        Coord point{row.expected.x, row.expected.y, 3};
        projection->inverseCoord(point);
        EXPECT_NEAR(point.x / kDeg, row.lonLatDeg.x, row.tolerance);
        EXPECT_NEAR(point.y / kDeg, row.lonLatDeg.y, row.tolerance);
        EXPECT_EQ(point.z, 3);
    }
}

// On the central meridian the forward is the meridian distance alone and the inverse its
// footpoint latitude, so a round trip shows the footpoint's own error, pole to pole.
TEST(ProjTmercInverse, FootpointLatitudeSolvesTheMeridianDistanceToMicrometres) {
    for (const char* definition : {kTwd97, kTwd67}) {
        SCOPED_TRACE(definition);
        const auto projection = tmerc(definition);
        for (double lat = -89.5; lat <= 89.5; lat += 0.5) {
            Coord point{projection->lon0, lat * kDeg};
            projection->forwardCoord(point);
            projection->inverseCoord(point);
            EXPECT_NEAR(point.y, lat * kDeg, 1e-12) << lat;  // 1e-12 rad is 6 µm
            EXPECT_EQ(point.x, projection->lon0) << lat;
        }
    }
}

TEST(ProjTmerc, RoundTripNearTheCentralMeridian) {
    for (const char* definition : {kTwd97, kTwd67, kSphere}) {
        SCOPED_TRACE(definition);
        const auto projection = tmerc(definition);
        const double lon0 = projection->lon0 / kDeg;
        for (double dLon = -3; dLon <= 3; dLon += 1.5) {
            for (double lat = -60; lat <= 60; lat += 15) {
                Coord point{(lon0 + dLon) * kDeg, lat * kDeg};
                const Coord start = point;
                projection->forwardCoord(point);
                projection->inverseCoord(point);
                EXPECT_NEAR(point.x, start.x, 1e-9) << dLon << " " << lat;
                EXPECT_NEAR(point.y, start.y, 1e-9) << dLon << " " << lat;
            }
        }
    }
}

TEST(ProjTmerc, LongitudeDifferenceOf190DegreesIsWrappedTo170West) {
    for (const char* definition : {kTwd97, kSphere}) {
        SCOPED_TRACE(definition);
        const auto projection = tmerc(definition);
        const double lon0 = projection->lon0;
        Coord wrapped{lon0 + 190 * kDeg, 10 * kDeg};
        Coord west{lon0 - 170 * kDeg, 10 * kDeg};
        projection->forwardCoord(wrapped);
        projection->forwardCoord(west);
        EXPECT_NEAR(wrapped.x, west.x, 1e-6);
        EXPECT_NEAR(wrapped.y, west.y, 1e-6);
    }
}

TEST(ProjTmerc, ListsMatchSinglePointsAndNaNStaysNaN) {
    const auto projection = tmerc(kTwd97);
    auto xs = TypedArray<double>::ofArray({121.5 * kDeg, 120 * kDeg, std::nan("")});
    auto ys = TypedArray<double>::ofArray({25 * kDeg, 22 * kDeg, 0});
    Coord single{120 * kDeg, 22 * kDeg};
    projection->forwardCoord(single);
    projection->forward(xs, ys);
    EXPECT_EQ(xs.get(1), single.x);
    EXPECT_EQ(ys.get(1), single.y);
    EXPECT_TRUE(std::isnan(xs.get(2)));

    // A NaN northing must not come back as a pole.
    Coord lost{250000, std::nan("")};
    projection->inverseCoord(lost);
    EXPECT_TRUE(std::isnan(lost.y));
}

TEST(ProjTmerc, MissingFalseEastingGivesNaN) {
    const auto projection = tmerc("+proj=tmerc +lat_0=0 +lon_0=121 +ellps=grs80 +y_0=0");
    EXPECT_EQ(projection->k0, 1);  // the one default
    Coord point{121 * kDeg, 23 * kDeg};
    projection->forwardCoord(point);
    EXPECT_TRUE(std::isnan(point.x));
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {
namespace {

// PROJ 9.1.1 was run once with the registry's definition strings, ellipsoid names written in
// PROJ's spelling (GRS80, aust_SA, WGS84), and the command kept beside each expected value:
//   W    = +proj=longlat +ellps=WGS84 +datum=WGS84
//   T97  = +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m
//   T97w = as T97 with +lon_0=119
//   T67  = as T97 with +ellps=aust_SA +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329
//   T67w = as T67 with +lon_0=119
//   M    = +proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m
//   H    = +x=-752 +y=-358 +z=-179 +rx=-0.0000011698 +ry=0.0000018398 +rz=0.0000009822 +s=0.00002329
//          +convention=position_vector
struct TransformRow {
    std::string name;
    std::string from;
    std::string to;
    Coord input;
    Coord expected;
    double tolerance;           // in the units of `to`
    double roundTripTolerance;  // back to `from`, in its units; 0 skips the round trip
};

constexpr double kMm = 1e-3;
constexpr double kDegMm = 1e-8;  // about a millimetre in degrees
// A datum shift drops the height it produces (about -26 m on the TWD67 ellipsoid), so going there
// and back lands a few millimetres off; PROJ does the same: cs2cs W +to T67 of (121.5, 25.05)
// and back gives 121.4999999660 25.0500000075.
constexpr double kShiftRoundTripMm = 5e-3;
constexpr double kShiftRoundTripDeg = 5e-8;

const std::vector<TransformRow>& transformRows() {
    static const std::vector<TransformRow> rows = {
        // Hand-derived: on the central meridian at the equator every series term vanishes.
        {"TWD97 121 origin", "EPSG:4326", "EPSG:3826", {121, 0}, {250000, 0}, 1e-9, 1e-12},
        // echo 121 23 | proj -f %.6f T97 -> 250000.000000 2544283.124794 (no datum shift: TWD97 has none)
        {"TWD97 121 on the central meridian",
         "EPSG:4326",
         "EPSG:3826",
         {121, 23},
         {250000, 2544283.124794},
         kMm,
         kDegMm},
        // echo 121.5 25.05 | cs2cs -f %.10f W +to T97
        {"TWD97 121 Taipei",
         "EPSG:4326",
         "EPSG:3826",
         {121.5, 25.05},
         {300449.9674054184, 2771408.8791042995},
         kMm,
         kDegMm},
        // echo 119 21.5 | cs2cs -f %.10f W +to T97
        {"TWD97 121 two degrees west",
         "EPSG:4326",
         "EPSG:3826",
         {119, 21.5},
         {42749.3133782945, 2379525.2572611161},
         kMm,
         kDegMm},
        // echo 122.5 26.5 | cs2cs -f %.10f W +to T97
        {"TWD97 121 north-east corner",
         "EPSG:4326",
         "EPSG:3826",
         {122.5, 26.5},
         {399530.5391367546, 2932810.7661834122},
         kMm,
         kDegMm},
        // echo 119.5 23.5 | cs2cs -f %.10f W +to T97w
        {"TWD97 119 Penghu",
         "EPSG:4326",
         "EPSG:3825",
         {119.5, 23.5},
         {301065.8555964315, 2599740.1982887131},
         kMm,
         kDegMm},
        // echo 118.3 24.4 | cs2cs -f %.10f W +to T97w
        {"TWD97 119 Kinmen",
         "EPSG:4326",
         "EPSG:3825",
         {118.3, 24.4},
         {179001.5694900982, 2699502.3136607548},
         kMm,
         kDegMm},
        // echo 121 23 | cs2cs -f %.10f W +to T67 (seven-parameter shift, so the easting is not 250000)
        {"TWD67 121 shifted off the central meridian",
         "EPSG:4326",
         "EPSG:3828",
         {121, 23},
         {249171.1059481001, 2544488.5274230866},
         kMm,
         kShiftRoundTripDeg},
        // echo 121.5 25.05 | cs2cs -f %.10f W +to T67
        {"TWD67 121 Taipei",
         "EPSG:4326",
         "EPSG:3828",
         {121.5, 25.05},
         {299621.2315968853, 2771615.1286532884},
         kMm,
         kShiftRoundTripDeg},
        // echo 120.2 22.6 | cs2cs -f %.10f W +to T67
        {"TWD67 121 Kaohsiung",
         "EPSG:4326",
         "EPSG:3828",
         {120.2, 22.6},
         {166919.3648723107, 2500416.9715192514},
         kMm,
         kShiftRoundTripDeg},
        // echo 119.5 23.5 | cs2cs -f %.10f W +to T67w
        {"TWD67 119 Penghu",
         "EPSG:4326",
         "EPSG:3827",
         {119.5, 23.5},
         {300234.6521927182, 2599934.2797444640},
         kMm,
         kShiftRoundTripDeg},
        // echo 304000 2770000 | cs2cs -f %.10f T67 +to W
        {"TWD67 121 inverse with shift",
         "EPSG:3828",
         "EPSG:4326",
         {304000, 2770000},
         {121.5433312321, 25.0352663784},
         kDegMm,
         kShiftRoundTripMm},
        // echo 300000 2770000 | cs2cs -f %.10f T97 +to W
        {"TWD97 121 inverse",
         "EPSG:3826",
         "EPSG:4326",
         {300000, 2770000},
         {121.4954894759, 25.0372955962},
         kDegMm,
         kMm},
        // echo 121.5 25.05 | cs2cs -f %.10f W +to M
        {"Web Mercator Taipei",
         "EPSG:4326",
         "EPSG:900913",
         {121.5, 25.05},
         {13525318.1313827392, 2881887.2484309389},
         kMm,
         kDegMm},
        // echo -179.9 -85 | cs2cs -f %.10f W +to M
        {"Web Mercator far south-west",
         "EPSG:4326",
         "EPSG:900913",
         {-179.9, -85},
         {-20026376.3937099166, -19971868.8804085664},
         kMm,
         kDegMm},
        // Hand-derived: longitude 180 is π·6378137 (kept east, not wrapped to -180); (0, 0) is the
        // origin up to the rounding of ln(tan(π/4)).
        {"Web Mercator antimeridian", "EPSG:4326", "EPSG:900913", {180, 0}, {std::numbers::pi * 6378137, 0}, 1e-8, 0},
        {"Web Mercator origin", "EPSG:4326", "EPSG:900913", {0, 0}, {0, 0}, 1e-9, 1e-15},
        // echo 13500000 2800000 | cs2cs -f %.10f M +to W
        {"Web Mercator inverse",
         "EPSG:900913",
         "EPSG:4326",
         {13500000, 2800000},
         {121.2725633561, 24.3817869188},
         kDegMm,
         kMm},
        // Both sides without datum information: sphere inverse, then TM on GRS80, no shift.
        // echo 13500000 2800000 0 0 | cct -d 10 +proj=pipeline +step +inv M +step T97
        {"Web Mercator to TWD97",
         "EPSG:900913",
         "EPSG:3826",
         {13500000, 2800000},
         {277648.6764480694, 2697333.1407246985},
         kMm,
         kMm},
        // The source has no datum, so no shift even toward TWD67.
        // echo 13500000 2800000 0 0 | cct -d 10 +proj=pipeline +step +inv M +step T67 (without +towgs84)
        {"Web Mercator to TWD67 applies no shift",
         "EPSG:900913",
         "EPSG:3828",
         {13500000, 2800000},
         {277648.7765328016, 2697342.4662004067},
         kMm,
         kMm},
        // A direct conversion from a datum-less grid applies no shift (only the ellipsoid changes).
        // echo 300000 2770000 0 0 | cct -d 10 +proj=pipeline +step +inv T97 +step T67 (without +towgs84)
        {"TWD97 to TWD67 directly applies no shift",
         "EPSG:3826",
         "EPSG:3828",
         {300000, 2770000},
         {300000.1810289957, 2770009.5787730957},
         kMm,
         kMm},
        // Plane coordinates pass through the projection steps as if they were radians.
        {"plane to degrees", "PLANE", "EPSG:4326", {1, 0.5}, {57.29577951308232, 28.64788975654116}, 1e-12, 1e-15},
        {"plane radians onto the TWD97 origin",
         "PLANE",
         "EPSG:3826",
         {121 * std::numbers::pi / 180, 0},
         {250000, 0},
         1e-6,
         1e-12},
        {"codes compare case-insensitively in the registry", "epsg:4326", "Epsg:3826", {121, 0}, {250000, 0}, 1e-9, 0},
    };
    return rows;
}

TEST(ProjHxTransform, AgreesWithIndependentValuesAndRoundTrips) {
    for (const auto& row : transformRows()) {
        SCOPED_TRACE(row.name);
        Coord point = row.input;
        point.z = 7;
        ASSERT_EQ(ProjHx::transformCoord(row.from, row.to, point), TransformStatus::Ok);
        EXPECT_NEAR(point.x, row.expected.x, row.tolerance);
        EXPECT_NEAR(point.y, row.expected.y, row.tolerance);
        EXPECT_EQ(point.z, 7);  // heights are never touched
        if (row.roundTripTolerance > 0) {
            ASSERT_EQ(ProjHx::transformCoord(row.to, row.from, point), TransformStatus::Ok);
            EXPECT_NEAR(point.x, row.input.x, row.roundTripTolerance) << "round trip";
            EXPECT_NEAR(point.y, row.input.y, row.roundTripTolerance) << "round trip";
        }
    }
}

TEST(ProjHxTransform, ListsGiveTheSameResultsAsSinglePoints) {
    TypedArray<double> xs, ys;
    std::vector<Coord> expected;
    for (const auto& row : transformRows()) {
        if (row.from != "EPSG:4326" || row.to != "EPSG:3828") continue;
        xs.push(row.input.x);
        ys.push(row.input.y);
        expected.push_back(row.expected);
    }
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(ProjHx::transformCoords("EPSG:4326", "EPSG:3828", xs, ys), TransformStatus::Ok);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(xs.get(i), expected[i].x, kMm);
        EXPECT_NEAR(ys.get(i), expected[i].y, kMm);
    }
}

TEST(ProjHxTransform, GoingThroughWgs84AppliesTheTwd67ShiftThatTheDirectRouteSkips) {
    // echo 300000 2770000 0 0 | cct -d 10 +proj=pipeline +step +inv T97 +step +proj=cart +ellps=WGS84
    //     +step +inv +proj=helmert H +step +inv +proj=cart +ellps=aust_SA +step T67 (without +towgs84)
    const Coord viaWgs84{299171.2631259922, 2770206.2450013678};
    Coord point{300000, 2770000};
    ASSERT_EQ(ProjHx::transformCoord("EPSG:3826", "EPSG:4326", point), TransformStatus::Ok);
    ASSERT_EQ(ProjHx::transformCoord("EPSG:4326", "EPSG:3828", point), TransformStatus::Ok);
    EXPECT_NEAR(point.x, viaWgs84.x, kMm);
    EXPECT_NEAR(point.y, viaWgs84.y, kMm);

    Coord direct{300000, 2770000};
    ProjHx::transformCoord("EPSG:3826", "EPSG:3828", direct);
    EXPECT_GT(std::hypot(direct.x - point.x, direct.y - point.y), 800);  // the shift is about 830 m
}

TEST(ProjHxTransform, EqualOrAbsentCodesLeaveTheCoordinateAlone) {
    const Coord input{121.123456789, 23.987654321, 5};
    for (auto [from, to] : {std::pair{"EPSG:4326", "EPSG:4326"}, std::pair{"", "EPSG:3826"}, std::pair{"EPSG:3826", ""},
                            std::pair{"NOPE", "NOPE"}}) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        Coord point = input;
        EXPECT_EQ(ProjHx::transformCoord(from, to, point), TransformStatus::Ok);
        EXPECT_EQ(point, input);
    }
    // Differently written codes are not "equal" and take the full conversion, which scales to
    // radians and back.
    Coord point = input;
    EXPECT_EQ(ProjHx::transformCoord("EPSG:4326", "epsg:4326", point), TransformStatus::Ok);
    EXPECT_NEAR(point.x, input.x, 1e-12);
    EXPECT_NEAR(point.y, input.y, 1e-12);
}

TEST(ProjHxTransform, UnknownCodesAreReportedAndChangeNothing) {
    const Coord input{121, 23};
    Coord point = input;
    EXPECT_EQ(ProjHx::transformCoord("EPSG:3395", "EPSG:3826", point), TransformStatus::UnknownSource);
    EXPECT_EQ(point, input);
    EXPECT_EQ(ProjHx::transformCoord("EPSG:4326", "EPSG:3395", point), TransformStatus::UnknownTarget);
    EXPECT_EQ(point, input);

    auto xs = TypedArray<double>::ofArray({121, 122});
    auto ys = TypedArray<double>::ofArray({23, 24});
    EXPECT_EQ(ProjHx::transformCoords("EPSG:4326", "TWD97", xs, ys), TransformStatus::UnknownTarget);
    EXPECT_EQ(xs.vector, (std::vector<double>{121, 122}));
    EXPECT_EQ(ys.vector, (std::vector<double>{23, 24}));

    TransformStatus status = TransformStatus::Ok;
    const Extent box{120, 22, 122, 25};
    EXPECT_EQ(ProjHx::transformExtent("EPSG:4326", "", box, &status), box);
    EXPECT_EQ(status, TransformStatus::Ok);
    EXPECT_EQ(ProjHx::transformExtent("X", "EPSG:4326", box, &status), box);
    EXPECT_EQ(status, TransformStatus::UnknownSource);
}

TEST(ProjHxTransform, RefusedMercatorPointsComeOutAsNaNNotAsRadians) {
    // A pole or a longitude beyond 180° has no Web Mercator position. The projection leaves such
    // a point as it was, which in the middle of a conversion would be the radians it was given.
    for (Coord point : {Coord{10, 90}, Coord{10, -90}, Coord{190, 10}, Coord{-180.5, 0}}) {
        SCOPED_TRACE(point.x);
        EXPECT_EQ(ProjHx::transformCoord("EPSG:4326", "EPSG:900913", point), TransformStatus::Ok);
        EXPECT_TRUE(std::isnan(point.x));
        EXPECT_TRUE(std::isnan(point.y));
    }
}

TEST(ProjHxTransformExtent, ConvertsTheTwoCornersOnly) {
    const Extent box{119, 21.5, 122.5, 26.5};
    const Extent converted = ProjHx::transformExtent("EPSG:4326", "EPSG:3826", box);
    Coord min{119, 21.5}, max{122.5, 26.5};
    ProjHx::transformCoord("EPSG:4326", "EPSG:3826", min);
    ProjHx::transformCoord("EPSG:4326", "EPSG:3826", max);
    EXPECT_EQ(converted, (Extent{min.x, min.y, max.x, max.y}));
    // The north-west corner reaches further north than the converted corners span: it is not
    // considered.
    Coord northWest{119, 26.5};
    ProjHx::transformCoord("EPSG:4326", "EPSG:3826", northWest);
    EXPECT_LT(northWest.x, converted.minX + 10000);
    EXPECT_EQ(box, (Extent{119, 21.5, 122.5, 26.5}));  // the input is not changed
}

TEST(ProjHxGetUnits, UnitWordOfTheDefinition) {
    EXPECT_EQ(ProjHx::getUnits("EPSG:4326"), "degrees");
    EXPECT_EQ(ProjHx::getUnits("EPSG:3828"), "m");
    EXPECT_EQ(ProjHx::getUnits("epsg:900913"), "m");
    EXPECT_EQ(ProjHx::getUnits("PLANE"), std::nullopt);
    EXPECT_EQ(ProjHx::getUnits("EPSG:3395"), std::nullopt);
}

struct VincentyRow {
    std::string name;
    double lat1, lon1, lat2, lon2;
    double expected;  // metres; NaN expects NaN
    double tolerance;
};

TEST(ProjHxDistVincenty, Rows) {
    const double nan = std::nan("");
    const std::vector<VincentyRow> rows = {
        // a·π/180 scaled by the fixed b against a·(1 - f): 111319.49079327358 · 6356752.3142 / 6356752.314245179
        {"one equatorial degree", 0, 0, 0, 1, 111319.49079327358 * 6356752.3142 / 6356752.314245179, 1e-6},
        // echo 0 0 1 0 | geod +ellps=WGS84 -I -f %.9f -F %.6f
        {"one meridian degree is shorter", 0, 0, 1, 0, 110574.388558, 1e-3},
        // echo 25.03 121.5 25.05 121.6 | geod +ellps=WGS84 -I -f %.9f -F %.6f
        {"across Taipei", 25.03, 121.5, 25.05, 121.6, 10332.060840, 1e-3},
        // echo 21.9 120.8 25.3 121.5 | geod +ellps=WGS84 -I -f %.9f -F %.6f
        {"length of Taiwan", 21.9, 120.8, 25.3, 121.5, 383273.792752, 1e-3},
        {"same point", 25, 121, 25, 121, 0, 0},
        {"antipodal on the equator does not converge", 0, 0, 0, 180, nan, 0},
        // GeographicLib 2.1.2 (geographiclib-tools), WGS 84: echo LAT1 LON1 LAT2 LON2 | GeodSolve -i -p 6
        // gives azimuths and then the distance. Longitudes a whole turn apart name one meridian.
        // echo 10 0 20 360 | GeodSolve -i -p 6 -> 1106511.420937 (the same for 20 -360 and 20 0)
        {"a full turn east along a meridian", 10, 0, 20, 360, 1106511.420937, 1e-3},
        {"a full turn west along a meridian", 10, 0, 20, -360, 1106511.420937, 1e-3},
        {"two full turns", 10, 0, 20, 720, 1106511.420937, 1e-3},
        {"a full turn of longitude is the same point", 10, 0, 10, 360, 0, 0},
        // echo 25 -170 26 190 | GeodSolve -i -p 6
        {"a full turn between -170 and 190", 25, -170, 26, 190, 110780.403458, 1e-3},
        // echo 25 179.5 25 -179.5 | GeodSolve -i -p 6
        {"one degree across the antimeridian", 25, 179.5, 25, -179.5, 100949.861430, 1e-3},
        {"one degree across the antimeridian, written the long way", 25, 179.5, 25, 180.5, 100949.861430, 1e-3},
        {"a longitude that is infinite", 10, 0, 10, INFINITY, nan, 0},
        {"a longitude that is not a number", 10, nan, 10, 1, nan, 0},
        {"a latitude that is not a number", nan, 0, 10, 1, nan, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double got = ProjHx::distVincenty(row.lat1, row.lon1, row.lat2, row.lon2);
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_NEAR(got, row.expected, row.tolerance);
        }
    }
}

TEST(ProjHxGeodesicMeasures, DistanceSumsTheLegsInAnyCode) {
    EXPECT_EQ(
        ProjHx::getGeodesicDistance("EPSG:4326", TypedArray<double>::ofArray({121}), TypedArray<double>::ofArray({25})),
        0);
    const double legs =
        ProjHx::distVincenty(25.03, 121.5, 25.05, 121.6) + ProjHx::distVincenty(25.05, 121.6, 25, 121.55);
    EXPECT_NEAR(ProjHx::getGeodesicDistance("EPSG:4326", TypedArray<double>::ofArray({121.5, 121.6, 121.55}),
                                            TypedArray<double>::ofArray({25.03, 25.05, 25})),
                legs, 1e-9);
    // The same line given in TWD97 metres is converted to degrees first.
    auto xs = TypedArray<double>::ofArray({121.5, 121.6, 121.55});
    auto ys = TypedArray<double>::ofArray({25.03, 25.05, 25});
    ProjHx::transformCoords("EPSG:4326", "EPSG:3826", xs, ys);
    EXPECT_NEAR(ProjHx::getGeodesicDistance("EPSG:3826", xs, ys), legs, 1e-4);
    EXPECT_TRUE(std::isnan(ProjHx::getGeodesicDistance("EPSG:3395", xs, ys)));
}

// The Web Mercator edges x = ±π·6378137 are longitudes ±180°, a whole turn apart.
// M and W as at the top; the points converted with
//   printf -- "-20037508.342789244 0\n20037508.342789244 1118889.97\n-20037508.34 3000000\n20037508.34 3500000\n"
//       | cs2cs -f %.12f M +to W
// and measured with GeodSolve -i -p 6 as in the Vincenty rows.
TEST(ProjHxGeodesicMeasures, WebMercatorFromTheWestEdgeToTheEastEdgeIsNotZero) {
    struct Leg {
        std::string name;
        double x1, y1, x2, y2;
        double expected;
    };
    const double edge = std::numbers::pi * 6378137;
    const std::vector<Leg> legs = {
        // echo 0 -180 9.999999957023 180 | GeodSolve -i -p 6
        {"exact edges", -edge, 0, edge, 1118889.97, 1105854.828481},
        // echo 26.007420231981 -179.999999974944 29.972379658692 179.999999974944 | GeodSolve -i -p 6
        {"edges rounded to centimetres", -20037508.34, 3000000, 20037508.34, 3500000, 439394.976440},
    };
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.name);
        EXPECT_NEAR(ProjHx::getGeodesicDistance("EPSG:900913", TypedArray<double>::ofArray({leg.x1, leg.x2}),
                                                TypedArray<double>::ofArray({leg.y1, leg.y2})),
                    leg.expected, 1e-3);
    }
}

TEST(ProjHxGeodesicMeasures, AreaOfRingsNeedsTheClosingEdge) {
    const double unitSquare = 6378137.0 * 6378137.0 * (std::numbers::pi / 180) * std::sin(std::numbers::pi / 180);
    auto area = [](std::initializer_list<double> xs, std::initializer_list<double> ys) {
        return ProjHx::getGeodesicArea("EPSG:4326", TypedArray<double>::ofArray(xs), TypedArray<double>::ofArray(ys));
    };
    EXPECT_NEAR(area({0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}), unitSquare, 1e-3);
    EXPECT_NEAR(area({0, 0, 1, 1, 0}, {0, 1, 1, 0, 0}), unitSquare, 1e-3);  // clockwise: same magnitude
    EXPECT_NEAR(area({0, 1, 1, 0}, {0, 0, 1, 0}), unitSquare / 2, 1e-3);
    EXPECT_GT(area({0, 1, 1}, {0, 0, 1}), 100 * unitSquare / 2);  // open triangle: closing edge missing
    EXPECT_EQ(area({0, 1}, {0, 0}), 0);
    EXPECT_TRUE(std::isnan(ProjHx::getGeodesicArea("NOPE", TypedArray<double>::ofArray({0, 1, 1}),
                                                   TypedArray<double>::ofArray({0, 0, 1}))));
}

}  // namespace
}  // namespace vqmap

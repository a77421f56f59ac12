/*
 * Checks how a datum is made from an ellipsoid and a shift text, how two datums are compared, and
 * how coordinates are moved from one to the other. The shift text decides the type and the
 * parameters p0 to p6; the comparison and the transformation depend on both. Angles are in radians
 * and transformed in place, so tests keep the starting values or use fresh arrays. The expected
 * figures for a real shift come from PROJ's command line tools, quoted next to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "vqmap/referencing/Datum.hpp"

namespace vqmap {
namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// A half turn has 180 * 3600 = 648000 arc seconds, so one is about 4.848e-6 radians.
constexpr double kArcSecond = std::numbers::pi / (180 * 3600);

// The name "UNKNOWN" keeps these datums from counting as WGS 84 when they have no shift. The
// result is null for an ellipsoid that is not in the table, and callers dereference it unchecked,
// so they must name a known one.
std::shared_ptr<const Datum> unknownDatum(const char* ellipsoid, std::optional<std::string> towgs84) {
    return Datum::createDatum(ellipsoid, towgs84, "unknown", "UNKNOWN");
}

TEST(DatumConstruction, ShiftTextDecidesTheType) {
    struct Row {
        std::string name;
        std::optional<std::string> towgs84;
        std::string datumName;
        DatumType type;
        double p[7];
    };
    // The three translations are kept as given, the rotations go from arc seconds to radians, and
    // the scale goes from parts per million to a factor: 0.00002329 becomes 1 + 0.00002329 /
    // 1000000. The type follows from which values differ from zero, not from how many are listed,
    // so "5,6,7,0,0,0,0" is a three-parameter shift. Without a shift the factor is 1, which leaves
    // lengths alone.
    const std::vector<Row> rows = {
        {"TWD67 shift",
         "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329",
         "UNKNOWN",
         DatumType::PJD_7PARAM,
         {-752, -358, -179, -0.0000011698 * kArcSecond, 0.0000018398 * kArcSecond, 0.0000009822 * kArcSecond,
          1 + 0.00002329 / 1000000}},
        {"rotation only keeps zero translations",
         "0,0,0,1,0,0,0",
         "UNKNOWN",
         DatumType::PJD_7PARAM,
         {0, 0, 0, kArcSecond, 0, 0, 1}},
        {"one translation", "1,0,0", "UNKNOWN", DatumType::PJD_3PARAM, {1, 0, 0, 0, 0, 0, 1}},
        {"seven values but only translations",
         "5,6,7,0,0,0,0",
         "UNKNOWN",
         DatumType::PJD_3PARAM,
         {5, 6, 7, 0, 0, 0, 1}},
        {"zeros keep a named datum WGS 84", "0,0,0", "WGS 84", DatumType::PJD_WGS84, {0, 0, 0, 0, 0, 0, 1}},
        {"zeros keep an unknown datum without information",
         "0,0,0",
         "UNKNOWN",
         DatumType::PJD_NODATUM,
         {0, 0, 0, 0, 0, 0, 1}},
        {"no shift", std::nullopt, "UNKNOWN", DatumType::PJD_NODATUM, {0, 0, 0, 0, 0, 0, 1}},
        {"too few values", "4,5", "UNKNOWN", DatumType::PJD_NODATUM, {0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The code is passed in lower case to show that the datum stores it in capitals.
        const Datum datum(Ellipsoid::get("AUST_SA"), row.towgs84, "twd67", row.datumName);
        EXPECT_EQ(datum.code, "TWD67");
        EXPECT_EQ(datum.type, row.type);
        const double got[7] = {datum.p0, datum.p1, datum.p2, datum.p3, datum.p4, datum.p5, datum.p6};
        for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(got[i], row.p[i]) << "p" << i;
    }
    const Datum unreadable(Ellipsoid::get("WGS84"), "x,0,0", "X", "UNKNOWN");
    EXPECT_EQ(unreadable.type, DatumType::PJD_3PARAM);  // NaN counts as a shift and poisons results
    EXPECT_TRUE(std::isnan(unreadable.p0));
}

TEST(DatumTable, OneSharedWgs84Row) {
    // Compares pointers, not contents: both ways must lead to the same object, whatever the case
    // of the code.
    EXPECT_EQ(Datum::get("wgs84"), Datum::WGS84());
    EXPECT_EQ(Datum::get("WGS84")->type, DatumType::PJD_WGS84);
    EXPECT_EQ(Datum::get("WGS84")->name, "WGS 84");
    // An unknown code and an unknown ellipsoid both give null instead of an exception.
    EXPECT_EQ(Datum::get("nad27"), nullptr);
    EXPECT_EQ(Datum::createDatum("bessel", std::nullopt, "X", "X"), nullptr);
}

TEST(DatumCompare, TypeAxesAndEveryParameterCount) {
    const char* twd67 = "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329";
    const auto a = unknownDatum("AUST_SA", twd67);
    EXPECT_TRUE(a->compare_datums(*unknownDatum("aust_sa", twd67)));
    // The scales differ by 0.00000001 parts per million, which is 1e-14 in p6. The comparison must
    // therefore work almost to the last digits of a double; a coarser tolerance would take the two
    // for equal.
    EXPECT_FALSE(a->compare_datums(
        *unknownDatum("AUST_SA", "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002330")));
    EXPECT_FALSE(a->compare_datums(
        *unknownDatum("AUST_SA", "-752,-358,-178,-0.0000011698,0.0000018398,0.0000009822,0.00002329")));
    EXPECT_FALSE(a->compare_datums(*unknownDatum("GRS80", twd67)));               // other axes
    EXPECT_FALSE(a->compare_datums(*unknownDatum("AUST_SA", "-752,-358,-179")));  // other type
    EXPECT_TRUE(unknownDatum("WGS84", "1,2,3")->compare_datums(*unknownDatum("WGS84", "1,2,3")));
    EXPECT_FALSE(unknownDatum("WGS84", "1,2,3")->compare_datums(*unknownDatum("WGS84", "1,2,4")));
    // Without datum information only the axes count.
    EXPECT_TRUE(unknownDatum("GRS80", std::nullopt)->compare_datums(*unknownDatum("GRS80", std::nullopt)));
}

TEST(DatumTransform, PassesThroughWhenNothingIsKnownOrNothingDiffers) {
    const auto shift = unknownDatum("AUST_SA", "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329");
    const auto none = unknownDatum("GRS80", std::nullopt);
    const auto sameShift = unknownDatum("AUST_SA", "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329");
    struct Row {
        std::string name;
        const Datum& from;
        const Datum& to;
    };
    // The rows hold references, so the datums have to stay alive through the loop; the shared
    // pointers above see to that.
    const std::vector<Row> rows = {
        {"from no datum", *none, *shift},
        {"to no datum", *Datum::WGS84(), *none},
        {"equal seven-parameter datums", *shift, *sameShift},
        {"WGS 84 to itself", *Datum::WGS84(), *Datum::WGS84()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        double xs[] = {2.1, -0.5};
        double ys[] = {0.4, 1.2};
        row.from.transform(row.to, xs, ys, 2);
        // Compared exactly, because points that pass through must not be computed at all: a trip
        // to geocentric coordinates and back could change the last bits.
        EXPECT_EQ(xs[0], 2.1);
        EXPECT_EQ(xs[1], -0.5);
        EXPECT_EQ(ys[0], 0.4);
        EXPECT_EQ(ys[1], 1.2);
    }
}

TEST(DatumTransform, ShiftsBetweenDatumsAndBack) {
    const auto twd67 = unknownDatum("AUST_SA", "-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329");
    const double lon = 121 * std::numbers::pi / 180, lat = 23 * std::numbers::pi / 180;
    double x = lon, y = lat;
    Datum::WGS84()->transform(*twd67, &x, &y, 1);
    // echo 121 23 | cs2cs -f %.12f +proj=longlat +ellps=WGS84 +datum=WGS84 +to +proj=longlat
    //     +ellps=aust_SA +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329
    EXPECT_NEAR(x * 180 / std::numbers::pi, 120.991914121291, 1e-9);
    EXPECT_NEAR(y * 180 / std::numbers::pi, 23.001775321638, 1e-9);
    // Starts from the shifted values left in x and y, so this is the way back and must end at the
    // starting point.
    twd67->transform(*Datum::WGS84(), &x, &y, 1);
    EXPECT_NEAR(x, lon, 1e-9);  // the dropped height costs a few millimetres, about 5e-10 rad
    EXPECT_NEAR(y, lat, 1e-9);
}

TEST(DatumGeocentric, RoundTripAndPoles) {
    const Datum& wgs84 = *Datum::WGS84();
    // The third value is the height in metres. The conversion overwrites the point with geocentric
    // X, Y and Z, so a copy is kept for comparison.
    Coord point{121.5 * std::numbers::pi / 180, 25.05 * std::numbers::pi / 180, 150};
    const Coord start = point;
    ASSERT_TRUE(wgs84.geodetic_to_geocentric(point));
    wgs84.geocentric_to_geodetic(point);
    EXPECT_NEAR(point.x, start.x, 1e-14);
    EXPECT_NEAR(point.y, start.y, 1e-14);
    EXPECT_NEAR(point.z, start.z, 1e-6);

    // echo 0 0 0 0 | cct +proj=cart +ellps=WGS84 -> 6378137 0 0; the pole: Z = b.
    Coord equator{0, 0, 0};
    wgs84.geodetic_to_geocentric(equator);
    EXPECT_DOUBLE_EQ(equator.x, 6378137);
    // Rounding can push a polar latitude slightly over 90 degrees, so a small excess is accepted.
    // The limit lies between the 0.05% here and the 1% of the refused latitudes below.
    Coord slightlyBeyond{0, kHalfPi * 1.0005, 0};
    ASSERT_TRUE(wgs84.geodetic_to_geocentric(slightlyBeyond));  // 0.05% beyond: treated as the pole
    EXPECT_NEAR(slightlyBeyond.z, wgs84.b, 1e-6);
    EXPECT_NEAR(slightlyBeyond.x, 0, 1e-6);

    // NaN needs its own row: comparisons with it are false, so a check written only as "greater
    // than the limit" would let it through.
    for (double lat : {kHalfPi * 1.01, -kHalfPi * 1.01, std::nan("")}) {
        Coord beyond{0.3, lat, 0};
        EXPECT_FALSE(wgs84.geodetic_to_geocentric(beyond)) << lat;
        // A refused point keeps its values, so the caller can still use it as it was.
        EXPECT_EQ(beyond.x, 0.3);
    }

    Coord centre{0, 0, 0};
    wgs84.geocentric_to_geodetic(centre);  // the earth's centre has no direction: left as it is
    EXPECT_EQ(centre, (Coord{0, 0, 0}));
}

TEST(DatumTransform, LatitudesBeyondThePoleStayOutOfTheShift) {
    const auto twd67 = unknownDatum("AUST_SA", "-752,-358,-179");
    // The refused latitude comes first on purpose: it must neither be changed nor keep the loop
    // from reaching the second point.
    double xs[] = {0.3, 2.1};
    double ys[] = {kHalfPi * 1.01, 0.4};
    Datum::WGS84()->transform(*twd67, xs, ys, 2);
    EXPECT_EQ(xs[0], 0.3);
    EXPECT_EQ(ys[0], kHalfPi * 1.01);
    EXPECT_NE(xs[1], 2.1);  // the valid point next to it is shifted
}

}  // namespace
}  // namespace vqmap

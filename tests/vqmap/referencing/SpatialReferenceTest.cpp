/*
 * Checks how a definition string is turned into a SpatialReference and how that reference converts
 * coordinates. The registry tests fetch built-in systems by code, while the parsing tests
 * construct references directly, mostly under the dummy code "X", so that only the definition
 * matters. Parsed keys land in params, and the ellipsoid, datum and projection are resolved from
 * them. The transform tests then use these resolved parts in place on the caller's coordinates,
 * and expect a refusal when a projection is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/referencing/projections/ProjLonglat.hpp"
#include "vqmap/referencing/projections/ProjMerc.hpp"
#include "vqmap/referencing/projections/ProjPlane.hpp"
#include "vqmap/referencing/projections/ProjTmerc.hpp"

namespace vqmap {
namespace {

// One degree in radians. Definitions give angles in degrees but params holds radians, so lat_0=10
// is expected as about 0.1745.
constexpr double kDeg = 0.017453292519943295;

struct RegistryRow {
    std::string code;
    std::optional<std::string> auth;
    double number;
    // Holding a reference is fine because type_info objects live until the program ends.
    const std::type_info& projection;
    std::string ellipsoidName;
    DatumType datumType;
};

TEST(SpatialReferenceRegistry, SevenRowsResolveToTheirProjectionEllipsoidAndDatum) {
    const std::vector<RegistryRow> rows = {
        {"PLANE", std::nullopt, 0, typeid(ProjPlane), "UNKNOWN", DatumType::PJD_NODATUM},
        {"EPSG:900913", "EPSG", 900913, typeid(ProjMerc), "UNKNOWN", DatumType::PJD_NODATUM},
        {"EPSG:3825", "EPSG", 3825, typeid(ProjTmerc), "GRS 1980(IUGG, 1980)", DatumType::PJD_NODATUM},
        {"EPSG:3826", "EPSG", 3826, typeid(ProjTmerc), "GRS 1980(IUGG, 1980)", DatumType::PJD_NODATUM},
        {"EPSG:3827", "EPSG", 3827, typeid(ProjTmerc), "Australian Natl & S. Amer. 1969", DatumType::PJD_7PARAM},
        {"EPSG:3828", "EPSG", 3828, typeid(ProjTmerc), "Australian Natl & S. Amer. 1969", DatumType::PJD_7PARAM},
        {"EPSG:4326", "EPSG", 4326, typeid(ProjLonglat), "WGS 84", DatumType::PJD_WGS84},
    };
    // Comparing the count makes a definition added to the registry without a row here fail the
    // test.
    std::size_t count = 0;
    SpatialReference::builtInDefinitions(count);
    EXPECT_EQ(count, rows.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const auto reference = SpatialReference::get(row.code);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->srsCode, row.code);
        EXPECT_EQ(reference->srsAuth, row.auth);
        EXPECT_EQ(reference->srsNumber, row.number);
        ASSERT_NE(reference->projection, nullptr);
        // typeid reports the run-time class only for the object itself; applied to the pointer it
        // would name the pointer type.
        const Projection& projection = *reference->projection;
        EXPECT_EQ(typeid(projection), row.projection);
        EXPECT_EQ(reference->ellipsoid->name, row.ellipsoidName);
        EXPECT_EQ(reference->datum->type, row.datumType);
    }
    // Pointer equality: the definition must resolve to the one shared datum object, not to a copy
    // with the same values.
    EXPECT_EQ(SpatialReference::get("EPSG:4326")->datum, Datum::WGS84());  // the shared datum
    EXPECT_EQ(SpatialReference::WGS84(), SpatialReference::get("EPSG:4326"));
}

TEST(SpatialReferenceRegistry, LookupIgnoresCaseAndKnowsNoOtherCodes) {
    EXPECT_EQ(SpatialReference::get("epsg:3826"), SpatialReference::get("EPSG:3826"));
    EXPECT_EQ(SpatialReference::get("plane"), SpatialReference::get("PLANE"));
    // The longer and shorter numbers rule out prefix matching, the leading blank shows that codes
    // are not trimmed, and a bare number lacks its authority.
    for (const char* code : {"EPSG:3395", "", "EPSG:38260", "EPSG:382", " EPSG:3826", "4326"}) {
        EXPECT_EQ(SpatialReference::get(code), nullptr) << code;
    }
}

TEST(SpatialReferenceRegistry, ResolvedRecordsOfTheWorldSystems) {
    const Parameters& wgs84 = SpatialReference::get("EPSG:4326")->params;
    EXPECT_EQ(wgs84.a, 6378137);
    EXPECT_DOUBLE_EQ(wgs84.b, (1 - 1 / 298.257223563) * 6378137);
    EXPECT_EQ(wgs84.rf, 298.257223563);
    EXPECT_EQ(wgs84.units, "degrees");

    const auto google = SpatialReference::get("EPSG:900913");
    // The axes are given directly, so no flattening is computed from them and rf stays NaN.
    EXPECT_TRUE(std::isnan(google->ellipsoid->rf));
    EXPECT_EQ(google->ellipsoid->a, 6378137);
    EXPECT_EQ(google->ellipsoid->b, 6378137);
    // Equal axes select the spherical formulas.
    EXPECT_TRUE(google->projection->sphere);
    EXPECT_EQ(google->projection->k0, 1);  // cos(lat_ts = 0)

    const auto plane = SpatialReference::get("PLANE");
    // Without any ellipsoid or axes in the definition the sizes stay NaN instead of falling back
    // to a default ellipsoid.
    EXPECT_TRUE(std::isnan(plane->params.a));
    EXPECT_TRUE(std::isnan(plane->ellipsoid->b));
    EXPECT_EQ(plane->params.title, "Cartisian Plane");
    EXPECT_EQ(plane->params.units, std::nullopt);
}

TEST(SpatialReferenceAuthority, PrefixesAndNumbers) {
    struct Row {
        std::string code;
        std::string upper;
        std::optional<std::string> auth;
        // A recognised authority followed by no usable number gives NaN, while a code without a
        // recognised authority gives 0.
        double number;  // NaN: not a number
    };
    const std::vector<Row> rows = {
        {"epsg:3826", "EPSG:3826", "EPSG", 3826}, {"IGNF:LAMB93", "IGNF:LAMB93", "IGNF", std::nan("")},
        {"crs:84", "CRS:84", "CRS", 84},          {"EPSG:", "EPSG:", "EPSG", std::nan("")},
        {"EPSG", "EPSG", "EPSG", std::nan("")},   {"MyGrid", "MYGRID", std::nullopt, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // The definition is the same for every row, so differences can come only from the code.
        const SpatialReference reference(row.code, "+proj=longlat +ellps=wgs84");
        EXPECT_EQ(reference.srsCode, row.upper);
        EXPECT_EQ(reference.srsAuth, row.auth);
        // NaN never compares equal, not even to itself, so it needs its own branch.
        if (std::isnan(row.number)) {
            EXPECT_TRUE(std::isnan(reference.srsNumber));
        } else {
            EXPECT_EQ(reference.srsNumber, row.number);
        }
    }
}

TEST(SpatialReferenceDefinition, KeyRules) {
    // Keys are lower-cased and trimmed; values are trimmed and keep their case.
    const SpatialReference capitals("X", "+PROJ=tmerc + K = 2 +Lat_0=10 +ellps= GRS80 +TITLE= My Grid ");
    EXPECT_EQ(capitals.params.proj, "tmerc");
    // The piece reads " K = 2 " after its plus sign, so this fails unless both key and value are
    // trimmed.
    EXPECT_EQ(capitals.params.k0, 2);
    EXPECT_DOUBLE_EQ(capitals.params.lat0, 10 * kDeg);
    EXPECT_EQ(capitals.ellipsoid->name, "GRS 1980(IUGG, 1980)");
    EXPECT_EQ(capitals.params.title, "My Grid");

    // Ellipsoid names match whatever their case.
    EXPECT_EQ(SpatialReference("X", "+proj=longlat +ellps=grs80").ellipsoid,
              SpatialReference("X", "+proj=longlat +ellps=GRS80").ellipsoid);

    // A flag needs a value; without "=" the piece is skipped.
    EXPECT_FALSE(SpatialReference("X", "+proj=tmerc +south").params.south);
    EXPECT_TRUE(SpatialReference("X", "+proj=tmerc +south=1").params.south);
    EXPECT_TRUE(SpatialReference("X", "+proj=tmerc +south=0").params.south);  // the value is ignored
    EXPECT_TRUE(SpatialReference("X", "+proj=merc +r_a=yes +ellps=wgs84").params.r_a);

    // The later occurrence wins; both "k" and "k_0" set k0; a second "=" cuts the value.
    const SpatialReference repeated("X", "+proj=tmerc +k_0=0.5 +k=0.9996 +x_0=100=200 +zone=51 +no_defs");
    // k=0.9996 stands after k_0=0.5 and replaces it.
    EXPECT_EQ(repeated.params.k0, 0.9996);
    // The piece x_0=100=200 splits into x_0, 100 and 200, and the third part is dropped.
    EXPECT_EQ(repeated.params.x0, 100);
    EXPECT_EQ(repeated.params.zone, 51);

    // Values that are not numbers are NaN (zone: 0); angles are read in degrees.
    const SpatialReference odd("X", "+proj=tmerc +x_0=east +zone=north +lon_0=121.5deg +alpha=30 +lonc=-45");
    EXPECT_TRUE(std::isnan(odd.params.x0));
    EXPECT_EQ(odd.params.zone, 0);
    // A leading number is enough: 121.5deg reads as 121.5, whereas east has no digits to start
    // from and becomes NaN.
    EXPECT_DOUBLE_EQ(odd.params.lon0, 121.5 * kDeg);
    EXPECT_DOUBLE_EQ(odd.params.alpha, 30 * kDeg);
    EXPECT_DOUBLE_EQ(odd.params.longc, -45 * kDeg);
}

TEST(SpatialReferenceDefinition, NullGridClearsTheDatum) {
    const SpatialReference named("X", "+proj=longlat +datum=wgs84");
    EXPECT_EQ(named.datum, Datum::WGS84());
    // No ellps key is present, so the named datum supplies the ellipsoid.
    EXPECT_EQ(named.params.a, 6378137);  // the datum's axes

    // Only the value @null discards the datum; the raw text is still kept in params. With no datum
    // left, conversions apply no shift.
    const SpatialReference nulled("X", "+proj=longlat +datum=wgs84 +nadgrids=@null");
    EXPECT_EQ(nulled.params.nagrids, "@null");
    EXPECT_EQ(nulled.datum->name, "UNKNOWN");
    EXPECT_EQ(nulled.datum->type, DatumType::PJD_NODATUM);

    // Any other grid name leaves the named datum in force, as this one shows.
    const SpatialReference otherGrid("X", "+proj=longlat +datum=wgs84 +nadgrids=ntv1_can.dat");
    EXPECT_EQ(otherGrid.datum, Datum::WGS84());
}

TEST(SpatialReferenceDefinition, PrimeMeridianNameOverridesFromGreenwich) {
    const SpatialReference paris("X", "+proj=longlat +ellps=wgs84 +from_greenwich=5 +pm=paris");
    EXPECT_DOUBLE_EQ(paris.params.from_greenwich, 2.337229166667 * kDeg);
    // The same keys in reverse order: the name wins by rule, not by coming last.
    const SpatialReference parisFirst("X", "+proj=longlat +ellps=wgs84 +pm=PARIS +from_greenwich=5");
    EXPECT_DOUBLE_EQ(parisFirst.params.from_greenwich, 2.337229166667 * kDeg);
    // A name missing from the table overrides nothing, so the 5 degrees remain.
    const SpatialReference unknownName("X", "+proj=longlat +ellps=wgs84 +from_greenwich=5 +pm=atlantis");
    EXPECT_DOUBLE_EQ(unknownName.params.from_greenwich, 5 * kDeg);
}

TEST(SpatialReferenceDefinition, EllpsKeyWinsOverTheDatumAxes) {
    const SpatialReference both("X", "+proj=longlat +datum=wgs84 +ellps=aust_sa");
    // The ellps key replaces only the axes. The datum stays WGS84 although a is now 6378160 rather
    // than 6378137.
    EXPECT_EQ(both.datum, Datum::WGS84());
    EXPECT_EQ(both.params.a, 6378160);
    EXPECT_EQ(both.params.rf, 298.25);
}

TEST(SpatialReferenceDefinition, AxesWithoutNamesAndUnknownNames) {
    const SpatialReference axes("X", "+proj=merc +a=6378137 +rf=298.257223563");
    EXPECT_EQ(axes.ellipsoid->name, "UNKNOWN");
    EXPECT_DOUBLE_EQ(axes.params.b, (1 - 1 / 298.257223563) * 6378137);
    // The flattening puts b about 21385 m below a, so the ellipsoidal formulas are needed.
    EXPECT_FALSE(axes.projection->sphere);

    // Neither name is in the tables. The lookup failures are not errors: the explicit axes are
    // used and the datum counts as absent.
    const SpatialReference unknown("X", "+proj=longlat +ellps=bessel +datum=tokyo +a=1 +b=1");
    EXPECT_EQ(unknown.ellipsoid->name, "UNKNOWN");
    EXPECT_EQ(unknown.params.a, 1);
    EXPECT_EQ(unknown.datum->type, DatumType::PJD_NODATUM);

    // A shift makes even an unnamed datum shiftable.
    EXPECT_EQ(SpatialReference("X", "+proj=longlat +ellps=wgs72 +towgs84=0,0,4.5").datum->type, DatumType::PJD_3PARAM);
}

TEST(SpatialReferenceTransform, WithoutProjectionNothingIsConverted) {
    // Construction succeeds even for a projection with no implementation, so a null projection is
    // the only sign of it.
    const SpatialReference lcc("X", "+proj=lcc +ellps=wgs84");
    EXPECT_EQ(lcc.projection, nullptr);
    auto xs = TypedArray<double>::ofArray({121});
    auto ys = TypedArray<double>::ofArray({23});
    // The missing projection is tried as target and as source; both directions must return false
    // before touching the arrays.
    EXPECT_FALSE(lcc.transform(*SpatialReference::WGS84(), xs, ys));
    EXPECT_FALSE(SpatialReference::WGS84()->transform(lcc, xs, ys));
    EXPECT_EQ(xs.get(0), 121);
    EXPECT_EQ(ys.get(0), 23);
}

TEST(SpatialReferenceTransform, CustomDefinitionsAgreeWithProj) {
    struct Row {
        std::string name;
        std::string definition;
        Coord lonLat;
        // In the target's own units: metres for tmerc, degrees for longlat.
        Coord expected;
    };
    // In the Paris row lon_0=9 counts from Paris, so the central meridian is 9 + 2.337 = 11.337
    // degrees east of Greenwich. Longitude 10 lies west of it, which is why the easting falls
    // below 500000.
    const std::vector<Row> rows = {
        // echo 10 50 0 0 | cct -d 10 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
        //     +step +proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84 +pm=paris
        {"prime meridian of Paris",
         "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=wgs84 +pm=paris",
         {10, 50},
         {404166.1981613886, 5539487.4685468310}},
        // echo 121 23 | cs2cs -f %.12f +proj=longlat +ellps=WGS84 +datum=WGS84
        //     +to +proj=longlat +ellps=WGS72 +towgs84=100,-20,-50
        {"three-parameter shift",
         "+proj=longlat +ellps=wgs72 +towgs84=100,-20,-50",
         {121, 23},
         {121.000735595219, 23.000172059373}},
        // echo 121 23 | cs2cs -f %.12f +proj=longlat +ellps=WGS84 +datum=WGS84 +to +proj=longlat
        //     +ellps=aust_SA +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329
        {"seven-parameter shift, geographic",
         "+proj=longlat +ellps=aust_sa +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329",
         {121, 23},
         {120.991914121291, 23.001775321638}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SpatialReference target("X", row.definition);
        // Copies, because the conversion overwrites its arguments.
        double x = row.lonLat.x, y = row.lonLat.y;
        ASSERT_TRUE(SpatialReference::WGS84()->transform(target, &x, &y, 1));
        // A billionth of a degree is about 0.1 mm on the ground, so the geographic rows are held
        // tighter than the 1 mm for metres.
        const double tolerance = target.params.proj == "longlat" ? 1e-9 : 1e-3;
        EXPECT_NEAR(x, row.expected.x, tolerance);
        EXPECT_NEAR(y, row.expected.y, tolerance);
    }
}

TEST(SpatialReferenceTransform, ToItselfScalesToRadiansAndBack) {
    const auto wgs84 = SpatialReference::WGS84();
    auto xs = TypedArray<double>::ofArray({121.123456789012, -179.999999999, 0});
    auto ys = TypedArray<double>::ofArray({23.987654321098, 89.9999999, -90});
    // Taken before the call, since the arrays are converted in place.
    const auto before = xs.vector;
    // Passing the same object as source and target does not skip the work here, so the results are
    // compared with a tolerance rather than for equality.
    ASSERT_TRUE(wgs84->transform(*wgs84, xs, ys));
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(xs.get(i), before[i], 1e-12);
    EXPECT_NEAR(ys.get(2), -90, 1e-12);
}

}  // namespace
}  // namespace vqmap

/*
 * Checks the ellipsoid and prime meridian tables and how an Ellipsoid obtains its second axis b.
 * Lookups hand back pointers, so the tests can tell a shared entry from an equal copy, and a
 * missing key from a default. A number that is not given is passed to the constructor as NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vqmap/referencing/Ellipsoid.hpp"
#include "vqmap/referencing/PrimeMeridian.hpp"

namespace vqmap {
namespace {

TEST(EllipsoidTable, RowsGivenByAxisAndFlattening) {
    struct Row {
        std::string key;
        double a, rf;
        std::string name;
    };
    const std::vector<Row> rows = {
        {"GRS67", 6378160, 298.247167427, "GRS 1967(IUGG 1967)"},
        {"GRS80", 6378137, 298.257222101, "GRS 1980(IUGG, 1980)"},
        {"AUST_SA", 6378160, 298.25, "Australian Natl & S. Amer. 1969"},
        {"WGS60", 6378165, 298.3, "WGS 60"},
        {"WGS66", 6378145, 298.25, "WGS 66"},
        {"WGS72", 6378135, 298.26, "WGS 72"},
        {"WGS84", 6378137, 298.257223563, "WGS 84"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const auto ellipsoid = Ellipsoid::get(row.key);
        ASSERT_NE(ellipsoid, nullptr);
        EXPECT_EQ(ellipsoid->a, row.a);
        EXPECT_EQ(ellipsoid->rf, row.rf);
        // Exact equality works only while the class evaluates this same expression; an algebraic
        // equal such as a - a / rf may round differently in the last bit.
        EXPECT_EQ(ellipsoid->b, (1 - 1 / row.rf) * row.a);
        EXPECT_EQ(ellipsoid->name, row.name);
    }
}

TEST(EllipsoidTable, LookupIgnoresCaseAndSharesEntries) {
    const auto wgs84 = Ellipsoid::get("WGS84");
    EXPECT_EQ(Ellipsoid::get("wgs84"), wgs84);
    EXPECT_EQ(Ellipsoid::get("Wgs84"), wgs84);
    EXPECT_EQ(Ellipsoid::get("aust_sa"), Ellipsoid::get("AUST_SA"));
    // A key outside the table yields null, not a fallback ellipsoid, so callers must test before
    // dereferencing.
    EXPECT_EQ(Ellipsoid::get("intl"), nullptr);
    EXPECT_EQ(Ellipsoid::get(""), nullptr);
}

TEST(Ellipsoid, TwoAxesKeepBAndLeaveRfUnset) {
    const Ellipsoid byAxes(6378137, 6356752.3142, std::nan(""), "UNKNOWN");
    EXPECT_EQ(byAxes.b, 6356752.3142);
    EXPECT_TRUE(std::isnan(byAxes.rf));
    // With b absent it comes from the flattening: (1 - 1 / 298.257223563) * 6378137 =
    // 6356752.314245179.
    const Ellipsoid byFlattening(6378137, std::nan(""), 298.257223563, "UNKNOWN");
    EXPECT_DOUBLE_EQ(byFlattening.b, 6356752.314245179);
}

TEST(PrimeMeridianTable, LookupIsCaseInsensitive) {
    ASSERT_NE(PrimeMeridian::get("PARIS"), nullptr);
    EXPECT_EQ(PrimeMeridian::get("PARIS"), PrimeMeridian::get("paris"));
    EXPECT_EQ(PrimeMeridian::get("paris")->longitude, 2.337229166667);
    EXPECT_EQ(PrimeMeridian::get("Greenwich")->longitude, 0);
    // Longitudes are in degrees, negative west of Greenwich.
    EXPECT_EQ(PrimeMeridian::get("ferro")->longitude, -17.666666666667);
    EXPECT_EQ(PrimeMeridian::get("jakarta")->longitude, 106.807719444444);
    EXPECT_EQ(PrimeMeridian::get("pulkovo"), nullptr);
}

}  // namespace
}  // namespace vqmap

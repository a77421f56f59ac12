#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/referencing/EllipsoidalArea.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {
namespace {

constexpr double kWgs84F = 1 / 298.257223563;

struct Vertex {
    double lat, lon;  // degrees, in Planimeter's order
};

// Expected areas from GeographicLib 2.1's Planimeter, run once per row on the vertices as written:
//   printf "LAT LON\n..." | Planimeter -p 12 [-e A F]
// (WGS 84 unless the row names another ellipsoid).
struct AreaRow {
    std::string name;
    std::vector<Vertex> ring;
    double a, f;
    double expected;  // square metres, signed: counter-clockwise positive
};

const std::vector<AreaRow>& rows() {
    static const std::vector<AreaRow> table = {
        {"the README's triangle near Taipei",
         {{25, 121.5}, {25, 121.6}, {25.1, 121.6}},
         6378137,
         kWgs84F,
         55913061.17259},
        {"the same triangle clockwise", {{25, 121.5}, {25.1, 121.6}, {25, 121.6}}, 6378137, kWgs84F, -55913061.17259},
        {"the same on GRS 80 (-e 6378137 1/298.257222101)",
         {{25, 121.5}, {25, 121.6}, {25.1, 121.6}},
         6378137,
         1 / 298.257222101,
         55913061.17140},
        {"the same on a sphere (-e 6378137 0)", {{25, 121.5}, {25, 121.6}, {25.1, 121.6}}, 6378137, 0, 56154982.8948},
        {"a square of 100 m in Taipei",
         {{25.05, 121.5}, {25.05, 121.500991}, {25.050904, 121.500991}, {25.050904, 121.5}},
         6378137,
         kWgs84F,
         10014.00185},
        {"a quarter of the northern tropics and beyond",
         {{0, 0}, {0, 90}, {60, 90}, {60, 0}},
         6378137,
         kWgs84F,
         57897802670454.30469},
        {"an octant: two meridians to the north pole",
         {{0, 0}, {0, 90}, {90, 0}},
         6378137,
         kWgs84F,
         63758202715511.05469},
        {"a cap around the north pole at 80° N",
         {{80, 0}, {80, 90}, {80, 180}, {80, 270}},
         6378137,
         kWgs84F,
         2507270031169.87500},
        {"a cap around the south pole at 70° S, counter-clockwise",
         {{-70, 0}, {-70, -90}, {-70, 180}, {-70, 90}},
         6378137,
         kWgs84F,
         10175187229321.71875},
        {"the same cap clockwise",
         {{-70, 0}, {-70, 90}, {-70, 180}, {-70, -90}},
         6378137,
         kWgs84F,
         -10175187229321.71875},
        {"a triangle around the pole at 89.9° N",
         {{89.9, 0}, {89.9, 120}, {89.9, 240}},
         6378137,
         kWgs84F,
         162062224.93750},
        {"a box across the antimeridian",
         {{10, 179}, {10, -179}, {12, -179}, {12, 179}},
         6378137,
         kWgs84F,
         48357252006.53711},
        {"edges of 180° of longitude over both poles",
         {{-60, -170}, {-60, 10}, {60, 10}, {60, -170}},
         6378137,
         kWgs84F,
         255032810862044.21875},
    };
    return table;
}

TEST(EllipsoidalArea, AgreesWithPlanimeterToOnePartInABillion) {
    for (const AreaRow& row : rows()) {
        std::vector<double> lons, lats;
        for (const Vertex& v : row.ring) {
            lons.push_back(v.lon);
            lats.push_back(v.lat);
        }
        const double area = EllipsoidalArea(row.a, row.f).signedArea(lons.data(), lats.data(), lons.size());
        EXPECT_NEAR(area, row.expected, std::abs(row.expected) * 1e-9) << row.name;
        // The closing vertex repeated measures the same.
        lons.push_back(lons.front());
        lats.push_back(lats.front());
        EXPECT_NEAR(EllipsoidalArea(row.a, row.f).signedArea(lons.data(), lats.data(), lons.size()), row.expected,
                    std::abs(row.expected) * 1e-9)
            << row.name << ", closed";
    }
}

TEST(EllipsoidalArea, DegenerateRings) {
    const EllipsoidalArea wgs84(6378137, kWgs84F);
    const double lons[] = {121, 122, 121}, lats[] = {25, 25, 25};
    EXPECT_EQ(wgs84.signedArea(lons, lats, 2), 0);
    EXPECT_NEAR(wgs84.signedArea(lons, lats, 3), 0, 1e-6);  // along one parallel and back
    // Twice the hemisphere of: printf "0 0\n0 120\n0 240\n" | Planimeter -p 12
    EXPECT_NEAR(wgs84.totalArea(), 2 * 255032810862044.21875, 1);
}

// Through the measuring door: the ring is converted to longitudes and latitudes first, and
// measured on the system's ellipsoid, or on WGS 84 where the conversion lands there.
TEST(EllipsoidalArea, ProjHxMeasuresTheMapsRing) {
    const TypedArray<double> lons = TypedArray<double>::ofArray({121.5, 121.6, 121.6, 121.5});
    const TypedArray<double> lats = TypedArray<double>::ofArray({25, 25, 25.1, 25});
    EXPECT_NEAR(ProjHx::getEllipsoidalArea("EPSG:4326", lons, lats), 55913061.17259, 0.06);
    // Clockwise: the same, never negative.
    const TypedArray<double> lonsCw = TypedArray<double>::ofArray({121.5, 121.6, 121.6});
    const TypedArray<double> latsCw = TypedArray<double>::ofArray({25, 25.1, 25});
    EXPECT_NEAR(ProjHx::getEllipsoidalArea("EPSG:4326", lonsCw, latsCw), 55913061.17259, 0.06);
    // The same vertices in Web Mercator: measured on WGS 84, not on the projection's sphere.
    TypedArray<double> xs = lons, ys = lats;
    ASSERT_EQ(ProjHx::transformCoords("EPSG:4326", "EPSG:900913", xs, ys), TransformStatus::Ok);
    EXPECT_NEAR(ProjHx::getEllipsoidalArea("EPSG:900913", xs, ys), 55913061.17259, 0.06);
    // In TWD97 metres: on GRS 80.
    xs = lons;
    ys = lats;
    ASSERT_EQ(ProjHx::transformCoords("EPSG:4326", "EPSG:3826", xs, ys), TransformStatus::Ok);
    EXPECT_NEAR(ProjHx::getEllipsoidalArea("EPSG:3826", xs, ys), 55913061.17140, 0.06);
    EXPECT_TRUE(std::isnan(ProjHx::getEllipsoidalArea("NOPE", lons, lats)));
    EXPECT_EQ(ProjHx::getEllipsoidalArea("EPSG:4326", TypedArray<double>::ofArray({1, 2}),
                                         TypedArray<double>::ofArray({1, 2})),
              0);
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

// PROJ 9.1.1 was run with the registry's definition strings and the command kept beside each
// expected value; a conversion between two projected systems is two runs joined by a pipe, as
// the facade goes through WGS 84:
//   W   = +proj=longlat +ellps=WGS84 +datum=WGS84
//   M   = +proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m
//   T97 = +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m
//   T67 = as T97 with +ellps=aust_SA +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329
// A single step from TWD67 to Web Mercator or TWD97 would keep the TWD67 datum: the rows marked
// "shift" land some 830 m east of where a direct conversion puts them.
constexpr double kMm = 1e-3;
constexpr double kDegMm = 1e-8;  // about a millimetre in degrees

enum class MapKind { Mercator, Twd97, Twd67 };

std::unique_ptr<HxMap> makeMap(MapKind kind) {
    switch (kind) {
        case MapKind::Mercator:
            return std::make_unique<HxMap>(test::taipeiSettings());
        case MapKind::Twd97:
            return std::make_unique<HxMap>(Settings::twd97Settings());
        case MapKind::Twd67:
            return std::make_unique<HxMap>(Settings::twd67Settings());
    }
    return nullptr;
}

struct ConversionRow {
    const char* name;
    MapKind map;
    std::function<Coord(const HxMap&)> convert;
    Coord expected;
    double tolerance;
};

void PrintTo(const ConversionRow& row, std::ostream* os) { *os << row.name; }

class Conversions : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(Conversions, AgreeWithProjThroughWgs84) {
    const ConversionRow& row = GetParam();
    const auto hx = makeMap(row.map);
    const Coord got = row.convert(*hx);
    EXPECT_NEAR(got.x, row.expected.x, row.tolerance);
    EXPECT_NEAR(got.y, row.expected.y, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, Conversions,
                         ::testing::Values(
                             // echo 13527000 2883000 | cs2cs -f %.10f M +to W
                             ConversionRow{"MercatorToWgs84",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.toWGS84Coord(13527000, 2883000); },
                                           {121.5151084828, 25.0590554439},
                                           kDegMm},
                             // echo 13527000 2883000 | cs2cs -f %.10f M +to W | cs2cs -f %.10f W +to T97
                             ConversionRow{"MercatorToTwd97",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.toTWD97Coord(13527000, 2883000); },
                                           {301970.6196001554, 2772417.6280730348},
                                           kMm},
                             // shift: echo 13527000 2883000 | cs2cs -f %.10f M +to W | cs2cs -f %.10f W +to T67
                             ConversionRow{"MercatorToTwd67",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.toTWD67Coord(13527000, 2883000); },
                                           {301141.8882786850, 2772623.8811715511},
                                           kMm},
                             // echo 121.5654 25.0330 | cs2cs -f %.10f W +to M
                             ConversionRow{"Wgs84ToMercator",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.fromWGS84Coord(121.5654, 25.0330); },
                                           {13532598.4260806181, 2879798.4754271354},
                                           kMm},
                             // echo 300000 2770000 | cs2cs -f %.10f T97 +to W | cs2cs -f %.10f W +to M
                             ConversionRow{"Twd97ToMercator",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.fromTWD97Coord(300000, 2770000); },
                                           {13524816.0221367162, 2880326.2437020270},
                                           kMm},
                             // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to M
                             ConversionRow{"Twd67ToMercator",
                                           MapKind::Mercator,
                                           [](const HxMap& h) { return h.fromTWD67Coord(304000, 2770000); },
                                           {13530141.7420755550, 2880076.9263498713},
                                           kMm},
                             // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to T97
                             ConversionRow{"AnyCodesTwd67ToTwd97",
                                           MapKind::Mercator,
                                           [](const HxMap& h) {
                                               return h.transformCoord("EPSG:3828", "EPSG:3826", 304000, 2770000);
                                           },
                                           {304828.7182277148, 2769793.7552610231},
                                           kMm},
                             // shift: echo 300000 2770000 | cs2cs -f %.10f T97 +to W | cs2cs -f %.10f W +to T67
                             ConversionRow{"Twd97MapToTwd67",
                                           MapKind::Twd97,
                                           [](const HxMap& h) { return h.toTWD67Coord(300000, 2770000); },
                                           {299171.2631228574, 2770206.2450041315},
                                           kMm},
                             // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to T97
                             ConversionRow{"Twd67ToTwd97Map",
                                           MapKind::Twd97,
                                           [](const HxMap& h) { return h.fromTWD67Coord(304000, 2770000); },
                                           {304828.7182277148, 2769793.7552610231},
                                           kMm},
                             // echo 300000 2770000 | cs2cs -f %.10f T97 +to W
                             ConversionRow{"Twd97MapToWgs84",
                                           MapKind::Twd97,
                                           [](const HxMap& h) { return h.toWGS84Coord(300000, 2770000); },
                                           {121.4954894759, 25.0372955962},
                                           kDegMm},
                             // echo 304000 2770000 | cs2cs -f %.10f T67 +to W
                             ConversionRow{"Twd67MapToWgs84",
                                           MapKind::Twd67,
                                           [](const HxMap& h) { return h.toWGS84Coord(304000, 2770000); },
                                           {121.5433312321, 25.0352663784},
                                           kDegMm},
                             // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to T97
                             ConversionRow{"Twd67MapToTwd97",
                                           MapKind::Twd67,
                                           [](const HxMap& h) { return h.toTWD97Coord(304000, 2770000); },
                                           {304828.7182277148, 2769793.7552610231},
                                           kMm}),
                         test::rowName<ConversionRow>);

struct ExtentRow {
    const char* name;
    std::function<Extent(const HxMap&)> convert;
    Extent expected;
};

void PrintTo(const ExtentRow& row, std::ostream* os) { *os << row.name; }

class ExtentConversions : public ::testing::TestWithParam<ExtentRow> {};

TEST_P(ExtentConversions, ConvertTheMinimumAndMaximumCornersThroughWgs84) {
    const ExtentRow& row = GetParam();
    const auto hx = makeMap(MapKind::Mercator);
    const Extent got = row.convert(*hx);
    EXPECT_NEAR(got.minX, row.expected.minX, kMm);
    EXPECT_NEAR(got.minY, row.expected.minY, kMm);
    EXPECT_NEAR(got.maxX, row.expected.maxX, kMm);
    EXPECT_NEAR(got.maxY, row.expected.maxY, kMm);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExtentConversions,
    ::testing::Values(
        // printf '296000 2766000\n306000 2776000\n' | cs2cs -f %.10f T97 +to W | cs2cs -f %.10f W +to M
        ExtentRow{"Twd97BoxToMercator",
                  [](const HxMap& h) { return h.fromTWD97Extent(296000, 2766000, 306000, 2776000); },
                  {13520388.6829048134, 2875905.5524815437, 13531461.8767553996, 2886957.1343364399}},
        // shift: printf '13520000 2875000\n13535000 2890000\n' | cs2cs -f %.10f M +to W | cs2cs -f %.10f W +to T67
        ExtentRow{"MercatorBoxToTwd67",
                  [](const HxMap& h) { return h.toTWD67Extent(13520000, 2875000, 13535000, 2890000); },
                  {294821.5291035920, 2765388.4187665381, 308365.3278887233, 2778961.5953461989}},
        // as Twd97BoxToMercator, through the form that names both codes
        ExtentRow{"AnyCodesTwd97BoxToMercator",
                  [](const HxMap& h) {
                      return h.transformExtent("EPSG:3826", "EPSG:900913", 296000, 2766000, 306000, 2776000);
                  },
                  {13520388.6829048134, 2875905.5524815437, 13531461.8767553996, 2886957.1343364399}}),
    test::rowName<ExtentRow>);

class FacadeConversions : public test::FacadeFixture {};

TEST_F(FacadeConversions, EqualCodesGiveTheInputUnchanged) {
    const auto twd67 = makeMap(MapKind::Twd67);
    EXPECT_EQ(twd67->toTWD67Coord(304000.123, 2770000.456), (Coord{304000.123, 2770000.456}));
    EXPECT_EQ(twd67->fromTWD67Coord(304000.123, 2770000.456), (Coord{304000.123, 2770000.456}));
    const Extent box{1.5, 2.5, 3.5, 4.5};
    const Extent same = hx_->transformExtent("EPSG:900913", "EPSG:900913", 1.5, 2.5, 3.5, 4.5);
    EXPECT_EQ(same.toString(), box.toString());
}

TEST_F(FacadeConversions, AnUnknownCodeLeavesTheNumbersAsGiven) {
    EXPECT_EQ(hx_->transformCoord("EPSG:9999", "EPSG:4326", 1.25, 2.5), (Coord{1.25, 2.5}));
    EXPECT_EQ(hx_->transformCoord("EPSG:3826", "EPSG:9999", 300000, 2770000), (Coord{300000, 2770000}));
}

TEST_F(FacadeConversions, TheCentreGoesToWgs84AndBackWithinRounding) {
    const Coord lonLat = hx_->toWGS84Coord(hx_->getCenterX(), hx_->getCenterY());
    const Coord back = hx_->fromWGS84Coord(lonLat.x, lonLat.y);
    EXPECT_NEAR(back.x, hx_->getCenterX(), 1e-6);
    EXPECT_NEAR(back.y, hx_->getCenterY(), 1e-6);
}

TEST_F(FacadeConversions, SetCenterWithoutACodeTakesLongitudeAndLatitude) {
    hx_->setCenter(121.5, 25.0, 16);
    // echo 121.5 25.0 | cs2cs -f %.10f W +to M
    EXPECT_NEAR(hx_->getCenterX(), 13525318.1313827392, kMm);
    EXPECT_NEAR(hx_->getCenterY(), 2875744.6243522428, kMm);
    EXPECT_EQ(hx_->getCurrentLevel(), 16);
}

TEST_F(FacadeConversions, SetCenterAndSetExtentInTwd67ApplyTheDatumShift) {
    hx_->setCenter(304000, 2770000, 15, "EPSG:3828");
    // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to M
    EXPECT_NEAR(hx_->getCenterX(), 13530141.7420755550, kMm);
    EXPECT_NEAR(hx_->getCenterY(), 2880076.9263498713, kMm);

    hx_->setExtent(296000, 2766000, 306000, 2776000, "EPSG:3826");
    // The middle of Twd97BoxToMercator's box, at the space's best level for it.
    const Extent box{13520388.6829048134, 2875905.5524815437, 13531461.8767553996, 2886957.1343364399};
    EXPECT_NEAR(hx_->getCenterX(), (box.minX + box.maxX) / 2, kMm);
    EXPECT_NEAR(hx_->getCenterY(), (box.minY + box.maxY) / 2, kMm);
    EXPECT_NEAR(hx_->getCurrentLevel(), hx_->getMap().getSpace().getBestLevel(box), 1e-9);
}

// addRemark and updateRemart take the same road: the same TWD67 point leaves the pin where it is.
TEST_F(FacadeConversions, UpdateRemartWithTheSamePointAsAddRemarkKeepsThePinInPlace) {
    hx_->addRemark("A", 304000, 2770000, {}, "EPSG:3828");
    const auto pin = hx_->getRemarkLayer().getFeatureById("A");
    const auto* added = dynamic_cast<const GeoPoint*>(pin->getGeometry().get());
    ASSERT_NE(added, nullptr);
    const Coord at{added->centerX, added->centerY};
    // shift: echo 304000 2770000 | cs2cs -f %.10f T67 +to W | cs2cs -f %.10f W +to M
    EXPECT_NEAR(at.x, 13530141.7420755550, kMm);
    EXPECT_NEAR(at.y, 2880076.9263498713, kMm);
    hx_->updateRemart("A", 304000, 2770000, {}, "EPSG:3828");
    const auto* updated = dynamic_cast<const GeoPoint*>(pin->getGeometry().get());
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->centerX, at.x);
    EXPECT_EQ(updated->centerY, at.y);
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CommandsFixture.hpp"
#include "vqmap/commands/draw/DrawPolygon.hpp"
#include "vqmap/commands/operation/MeasureArea.hpp"
#include "vqmap/commands/operation/MeasureDistance.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {
namespace {

using test::CommandsFixture;
using test::Input;
using test::PrintTo;
using test::rowName;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LonLat {
    double lon, lat;
};

class MeasureTest : public CommandsFixture {
protected:
    // Runs the measuring sequence on the map and returns it once started (the sketch step waits).
    template <typename M>
    std::shared_ptr<M> startMeasure(bool repeat = false) {
        auto measure = std::make_shared<M>(layer_, repeat);
        map_->executeCommand(measure);
        tick();
        return measure;
    }
    // The newest sketch's title and the context's measure after the sketch ended.
    std::string title(const Command& measure) const {
        const auto& features = measure.getContext()->features;
        return features.empty() ? "(no sketch)" : features.front()->getTitle();
    }
    // The measure of a geometry given in degrees, through calculateArea on this map.
    template <typename M>
    double measureOf(const std::shared_ptr<Geometry>& geometry) {
        M measure(layer_);
        auto context = std::make_shared<CommandContext>();
        measure.initialize(map_.get(), context);
        context->features.push_back(std::make_shared<Feature>(geometry));
        measure.calculateArea(*context);
        return context->measure;
    }
    // The points converted from degrees into the map's reference system.
    template <typename G>
    std::shared_ptr<G> inMapUnits(const std::vector<LonLat>& points) const {
        TypedArray<double> xs, ys;
        for (const LonLat& p : points) {
            xs.vector.push_back(p.lon);
            ys.vector.push_back(p.lat);
        }
        EXPECT_EQ(ProjHx::transformCoords(ProjHx::WGS84, map_->getSrsCode(), xs, ys), TransformStatus::Ok);
        return std::make_shared<G>(std::move(xs), std::move(ys));
    }
};

// ---- planar grids and the map's code, through the stage ----

TEST_F(MeasureTest, LineOnTheTwd97GridMeasuresItsMapUnits) {
    startMetric(Input::Touch, "EPSG:3826");
    auto measure = startMeasure<MeasureDistance>();
    tap({100, 400});
    doubleTap({400, 400});  // the sketch A, A, B: 300 units
    tick();
    ASSERT_FALSE(measure->isRunning());
    EXPECT_EQ(measure->getContext()->measure, 300);
    EXPECT_EQ(title(*measure), "長度： 300 公尺");
    // The sketch stays on the layer with its title.
    EXPECT_EQ(layer_->getFeatures(), std::vector<std::shared_ptr<Feature>>{measure->getContext()->features.front()});
}

TEST_F(MeasureTest, SameSketchOnWebMercatorIsMeasuredOnTheEllipsoid) {
    startMercator(Input::Touch);
    auto measure = startMeasure<MeasureDistance>();
    tap({100, 400});
    doubleTap({400, 400});
    tick();
    const double mapUnits = at({400, 400}).x - at({100, 400}).x;
    const double latitude = 2 * std::atan(std::exp(at({100, 400}).y / 6378137)) - std::numbers::pi / 2;
    // Web Mercator stretches by 1 / cos(latitude); the ellipsoid differs from the sphere by < 0.5 %.
    EXPECT_NEAR(measure->getContext()->measure, mapUnits * std::cos(latitude), mapUnits * std::cos(latitude) * 5e-3);
    EXPECT_GT(std::abs(measure->getContext()->measure - mapUnits), 100);
}

TEST_F(MeasureTest, RightTriangleOnTheTwd67GridMeasuresItsPlanarArea) {
    startMetric(Input::Touch, "EPSG:3828");
    auto measure = startMeasure<MeasureArea>();
    tap({200, 400});
    tap({230, 400});
    doubleTap({200, 380});  // the ring A, A, B, C, A with legs of 30 and 20 units
    tick();
    EXPECT_EQ(measure->getContext()->measure, 300);
    EXPECT_EQ(title(*measure), "面積： 300 平方公尺");
    const auto sketch = std::static_pointer_cast<DrawPolygon>(measure->getSketch());
    EXPECT_EQ(sketch->getPolyline()->getNodeCount(), 5u);
}

TEST_F(MeasureTest, MouseSketchFollowsThePointerAndMeasuresTheSameLine) {
    startMetric(Input::Mouse, "EPSG:3826");
    auto measure = startMeasure<MeasureDistance>();
    ASSERT_TRUE(measure->getSketch()->getUseMouseMove());
    tap({100, 400});
    hover({250, 300});
    hover({400, 400});
    doubleTap({400, 400});  // the sketch A, B, B
    tick();
    EXPECT_EQ(measure->getContext()->measure, 300);
}

struct FollowRow {
    const char* name;
    bool onStage;
    bool touch;
    bool follows;
};

class FollowPointer : public CommandsFixture, public ::testing::WithParamInterface<FollowRow> {};

// Decided once, at construction, from the device the layer is shown on.
TEST_P(FollowPointer, OnlyWithoutTouchInput) {
    const FollowRow& row = GetParam();
    startMercator(row.touch ? Input::Touch : Input::Mouse);
    if (!row.onStage) stage_->removeChild(map_.get());
    EXPECT_EQ(MeasureDistance(layer_).getSketch()->getUseMouseMove(), row.follows);
    EXPECT_EQ(MeasureArea(layer_).getSketch()->getUseMouseMove(), row.follows);
}

INSTANTIATE_TEST_SUITE_P(Rows, FollowPointer,
                         ::testing::Values(FollowRow{"MouseOnly", true, false, true},
                                           // A touch screen may have a mouse too: still tap by tap.
                                           FollowRow{"TouchScreen", true, true, false},
                                           FollowRow{"LayerOffStage", false, false, false}),
                         rowName<FollowRow>);

// ---- degenerate and self-crossing sketches, through the stage ----

struct OddSketchRow {
    const char* name;
    bool area;
    std::string code;         // "" for Web Mercator
    std::vector<Point> taps;  // single taps; then a double tap at `last`
    Point last;
    double expected;  // NaN: not a number
    const char* title;
};

class OddSketches : public MeasureTest, public ::testing::WithParamInterface<OddSketchRow> {};

TEST_P(OddSketches, MeasureWhatTheFormulasGiveAndNeverFail) {
    const OddSketchRow& row = GetParam();
    if (row.code.empty()) {
        startMercator(Input::Touch);
    } else {
        startMetric(Input::Touch, row.code);
    }
    std::shared_ptr<Command> measure;
    if (row.area) {
        measure = startMeasure<MeasureArea>();
    } else {
        measure = startMeasure<MeasureDistance>();
    }
    for (const Point& p : row.taps) tap(p);
    doubleTap(row.last);
    tick();
    ASSERT_FALSE(measure->isRunning());
    if (std::isnan(row.expected)) {
        EXPECT_TRUE(std::isnan(measure->getContext()->measure));
    } else {
        EXPECT_EQ(measure->getContext()->measure, row.expected);
    }
    EXPECT_EQ(title(*measure), row.title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OddSketches,
    ::testing::Values(
        // Two quick taps on one spot: the line A, A and the ring A, A, A.
        OddSketchRow{"OneSpotLinePlanar", false, "EPSG:3826", {}, {200, 400}, 0, "長度： 0 公尺"},
        OddSketchRow{"OneSpotRingPlanar", true, "EPSG:3826", {}, {200, 400}, 0, "面積： 0 平方公尺"},
        OddSketchRow{"OneSpotLineGeodesic", false, "", {}, {200, 400}, 0, "長度： 0 公尺"},
        OddSketchRow{"OneSpotRingGeodesic", true, "", {}, {200, 400}, 0, "面積： 0 平方公尺"},
        // A ring whose line runs back over itself encloses nothing.
        OddSketchRow{"FlatRing", true, "EPSG:3826", {{100, 400}}, {300, 400}, 0, "面積： 0 平方公尺"},
        // A bow tie of two equal lobes: the shoelace's signed lobes cancel.
        OddSketchRow{"BowTieOfEqualLobes",
                     true,
                     "EPSG:3826",
                     {{200, 400}, {300, 300}, {300, 400}},
                     {200, 300},
                     0,
                     "面積： 0 平方公尺"},
        // Of unequal lobes (3333 1/3 and 833 1/3 square units): their difference.
        OddSketchRow{"BowTieOfUnequalLobes",
                     true,
                     "EPSG:3826",
                     {{200, 400}, {300, 300}, {300, 400}},
                     {200, 350},
                     2500,
                     "面積： 2500 平方公尺"},
        // A code the registry does not hold has no way to longitude and latitude: not a number.
        OddSketchRow{"UnknownCodeIsNotANumber", false, "EPSG:9999", {{100, 400}}, {400, 400}, kNaN, "長度： NaN 公尺"}),
    rowName<OddSketchRow>);

// ---- the measuring run ----

TEST_F(MeasureTest, CancelledWhileSketchingWritesNoTitleAndNoMeasure) {
    startMetric(Input::Touch);
    auto measure = startMeasure<MeasureDistance>();
    tap({100, 400});
    tap({300, 400});
    map_->cancelCommand();
    tick();
    ASSERT_EQ(measure->getContext()->features.size(), 1u);
    EXPECT_EQ(title(*measure), "");
    EXPECT_TRUE(std::isnan(measure->getContext()->measure));
}

TEST_F(MeasureTest, RepeatingRunRemovesEachFinishedSketchAndKeepsTheNewestFirst) {
    startMetric(Input::Touch);
    auto measure = startMeasure<MeasureDistance>(true);
    tap({100, 400});
    doubleTap({400, 400});
    tick();
    ASSERT_TRUE(measure->isRunning());
    const auto first = measure->getContext()->features.front();
    EXPECT_EQ(measure->getContext()->measure, 300);
    EXPECT_EQ(first->getTitle(), "長度： 300 公尺");
    // The next sketch has begun on a cleared layer.
    ASSERT_EQ(layer_->getFeatures().size(), 1u);
    EXPECT_NE(layer_->getFeatures().front(), first);

    tap({100, 400});
    doubleTap({100, 200});
    tick();
    const auto& features = measure->getContext()->features;
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[1], first);
    EXPECT_EQ(measure->getContext()->measure, 200);
    EXPECT_EQ(features[0]->getTitle(), "長度： 200 公尺");
    map_->cancelCommand();
}

// ---- against an independent geodesic library ----

struct LengthRow {
    const char* name;
    std::vector<LonLat> points;
    double metres;  // GeodSolve (GeographicLib 2.1.2, WGS 84), the command beside each row
};

class GeodesicLengths : public MeasureTest, public ::testing::WithParamInterface<LengthRow> {};

// Agreement within 1 mm per 1000 km, measured on a Web Mercator map (through the transformation
// service) and on a map in degrees.
TEST_P(GeodesicLengths, AgreeWithGeographicLib) {
    const LengthRow& row = GetParam();
    const double tolerance = row.metres * 1e-9;
    startMercator(Input::Touch);
    EXPECT_NEAR(measureOf<MeasureDistance>(inMapUnits<LineString>(row.points)), row.metres, tolerance);
    start(Input::Touch, Settings::wgs84Settings(), {121.5, 25}, 12);
    EXPECT_NEAR(measureOf<MeasureDistance>(inMapUnits<LineString>(row.points)), row.metres, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GeodesicLengths,
    ::testing::Values(
        // echo "25.0478 121.5170 25.0340 121.5645" | GeodSolve -i -p 6
        LengthRow{"TaipeiMainStationToTaipei101", {{121.5170, 25.0478}, {121.5645, 25.0340}}, 5031.389174},
        // echo "25.0478 121.5170 22.6394 120.3014" | GeodSolve -i -p 6
        LengthRow{"TaipeiToKaohsiung", {{121.5170, 25.0478}, {120.3014, 22.6394}}, 294083.593878},
        // The sum of four legs, each: echo "lat1 lon1 lat2 lon2" | GeodSolve -i -p 6
        // (118926.965706 + 199053.352283 + 170242.000515 + 132131.414709)
        LengthRow{
            "RoundTaiwanInFourLegs",
            {{121.5170, 25.0478}, {121.6014, 23.9769}, {120.3014, 22.6394}, {120.6736, 24.1377}, {121.5170, 25.0478}},
            620353.733213},
        // echo "1.3521 103.8198 -6.2088 106.8456" | GeodSolve -i -p 6
        LengthRow{"SingaporeToJakartaAcrossTheEquator", {{103.8198, 1.3521}, {106.8456, -6.2088}}, 901164.989086},
        // echo "25.0478 121.5170 -33.8688 151.2093" | GeodSolve -i -p 6
        LengthRow{"TaipeiToSydney", {{121.5170, 25.0478}, {151.2093, -33.8688}}, 7237658.380289}),
    rowName<LengthRow>);

struct AreaRow {
    const char* name;
    std::vector<LonLat> ring;  // closed
    double ellipsoidal;        // Planimeter (GeographicLib 2.1.2, WGS 84), the command beside each row
    double ratio;              // the spherical approximation over the ellipsoidal area, to 1e-4
};

class GeodesicAreas : public MeasureTest, public ::testing::WithParamInterface<AreaRow> {};

// The area is the spherical approximation exactly (radius 6378137 m, worked here from the degrees
// without the map's projection); it reads some tenths of a percent above the ellipsoidal area.
TEST_P(GeodesicAreas, AreTheSphericalApproximation) {
    const AreaRow& row = GetParam();
    double sum = 0;
    for (std::size_t i = 0; i + 1 < row.ring.size(); ++i) {
        const LonLat& a = row.ring[i];
        const LonLat& b = row.ring[i + 1];
        sum += (b.lon - a.lon) * std::numbers::pi / 180 *
               (2 + std::sin(a.lat * std::numbers::pi / 180) + std::sin(b.lat * std::numbers::pi / 180));
    }
    const double spherical = std::abs(sum * 6378137.0 * 6378137.0 / 2);
    startMercator(Input::Touch);
    const double measured = measureOf<MeasureArea>(std::make_shared<Polygon>(inMapUnits<LinearRing>(row.ring)));
    EXPECT_NEAR(measured, spherical, spherical * 1e-9);
    EXPECT_NEAR(measured / row.ellipsoidal, row.ratio, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GeodesicAreas,
    ::testing::Values(
        // printf "25.00 121.45\n25.00 121.65\n25.15 121.65\n25.15 121.45\n" | Planimeter -p 3
        AreaRow{"TaipeiBox",
                {{121.45, 25.00}, {121.65, 25.00}, {121.65, 25.15}, {121.45, 25.15}, {121.45, 25.00}},
                335275500,
                1.0043},
        // printf "25.0478 121.5170\n23.9769 121.6014\n22.6394 120.3014\n24.1377 120.6736\n" | Planimeter -p 3
        // (clockwise, so Planimeter reports it negative)
        AreaRow{
            "TaipeiHualienKaohsiungTaichung",
            {{121.5170, 25.0478}, {121.6014, 23.9769}, {120.3014, 22.6394}, {120.6736, 24.1377}, {121.5170, 25.0478}},
            13683304168,
            1.0062}),
    rowName<AreaRow>);

// Exact, the area is the ellipsoidal one on every map, the planar grids too (the Taipei box of
// the rows above; the TWD97 grid measures on its own GRS 80).
TEST_F(MeasureTest, ExactAreasAreEllipsoidalOnEveryMap) {
    const std::vector<LonLat> box = {
        {121.45, 25.00}, {121.65, 25.00}, {121.65, 25.15}, {121.45, 25.15}, {121.45, 25.00}};
    const struct {
        const char* code;
        double expected;
    } rows[] = {
        // printf "25.00 121.45\n25.00 121.65\n25.15 121.65\n25.15 121.45\n" | Planimeter -p 12
        {"EPSG:900913", 335275500.41849},
        // the same with -e 6378137 1/298.257222101
        {"EPSG:3826", 335275500.41138},
        // the grid's coordinates are shifted onto WGS 84 first
        {"EPSG:3828", 335275500.41849},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        if (std::string_view(row.code) == "EPSG:900913") {
            startMercator(Input::Touch);
        } else {
            startMetric(Input::Touch, row.code);
        }
        const auto polygon = std::make_shared<Polygon>(inMapUnits<LinearRing>(box));
        MeasureArea exact(layer_, false, true);
        auto context = std::make_shared<CommandContext>();
        exact.initialize(map_.get(), context);
        context->features.push_back(std::make_shared<Feature>(polygon));
        exact.calculateArea(*context);
        // TWD67's datum shift is undone to a few millimetres only (see the transformation tests).
        EXPECT_NEAR(context->measure, row.expected, row.expected * (row.code[8] == '8' ? 1e-6 : 1e-9));
    }
}

// ---- the labels ----

// Digits grouped by threes with a decimal comma, for the stream's sake: the labels must not see it.
struct GroupingComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(MeasureLabels, ShortestRoundTripTextWhateverTheLocale) {
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new GroupingComma));
    EXPECT_EQ(MeasureDistance::lengthTitle(1200), "長度： 1200 公尺");
    EXPECT_EQ(MeasureDistance::lengthTitle(0.1 + 0.2), "長度： 0.30000000000000004 公尺");
    EXPECT_EQ(MeasureDistance::lengthTitle(1234567.125), "長度： 1234567.125 公尺");
    EXPECT_EQ(MeasureArea::areaTitle(335275500), "面積： 335275500 平方公尺");
    EXPECT_EQ(MeasureArea::areaTitle(0), "面積： 0 平方公尺");
    EXPECT_EQ(MeasureArea::areaTitle(kNaN), "面積： NaN 平方公尺");
    std::locale::global(before);
}

TEST(MeasureCodes, OnlyTheTwd97AndTwd67GridsArePlanar) {
    for (const char* code : {"EPSG:3825", "EPSG:3826", "EPSG:3827", "EPSG:3828", "epsg:3826"})
        EXPECT_TRUE(AbstractMeasure::isPlanarCode(code)) << code;
    for (const char* code : {"EPSG:900913", "EPSG:4326", "PLANE", "EPSG:3829", "EPSG:38260", ""})
        EXPECT_FALSE(AbstractMeasure::isPlanarCode(code)) << code;
}

}  // namespace
}  // namespace vqmap

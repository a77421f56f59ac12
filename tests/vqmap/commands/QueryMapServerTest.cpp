// The WMS point query in the query sequence (PickPoint, QueryWmsByPoint, AddFeatures) against a
// real OGC server: Debian's MapServer over the embedded Taipei data on loopback
// (support/MapServerHarness.hpp). A server that cannot start fails every test here with the
// reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QueryFixture.hpp"
#include "support/MapServerHarness.hpp"
#include "vqmap/commands/query/QueryWmsByPoint.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"

namespace vqmap {
namespace {

// The place "Taipei" of data/taipei/places.geojson (121.52639, 25.05306) in Web Mercator:
// echo "121.52639 25.05306" | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=merc +a=6378137
//   +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs
const Coord kTaipei{13528255.852745, 2882263.258327};

using test::PrintTo;

struct Row {
    const char* name;
    const char* layers;
    const char* srsCode;  // the layer's option
    double scale;         // the map's display scale
    Point tap;            // stage pixels; the view's centre is Taipei
    const char* pixel;    // X and Y as sent
    std::vector<std::string> selected;
};

class QueryMapServerTest : public test::WithMapServer<test::QueryFixture>, public ::testing::WithParamInterface<Row> {
protected:
};

TEST_P(QueryMapServerTest, TheTapSelectsTheFeatureTheServerFindsThere) {
    const Row& row = GetParam();
    startQueries(mercator(), kTaipei, 15);
    map_->setScale(row.scale);
    OptionRecord options{{"url", server_->url()}, {"layers", row.layers}, {"srsCode", row.srsCode}};
    const auto layer = map_->addLayer(std::make_shared<test::Untiled<WmsLayer>>("wms", &options));
    const auto group = runSequence(std::make_shared<QueryWmsByPoint>(layer));
    tick();
    tap(row.tap);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcomes_, std::vector<std::string>{"success"}) << server_->errorLog();
    EXPECT_EQ(selection(), row.selected);

    const std::string sent = server_->queries().back();
    EXPECT_NE(sent.find("&SRS=EPSG%3A900913&"), std::string::npos) << sent;
    EXPECT_NE(sent.find(std::string("&") + row.pixel), std::string::npos) << sent;
    if (row.selected.empty()) return;
    // MapServer writes six decimals, in the system the request named.
    const Coord c = select_->getFeatures()[0]->getGeometry()->getCentroid();
    EXPECT_NEAR(c.x, kTaipei.x, 1e-6);
    EXPECT_NEAR(c.y, kTaipei.y, 1e-6);
    const auto kind = group->getContext()->features[0]->getAttributes()->getValue("kind");
    ASSERT_TRUE(kind && kind->asText());
    EXPECT_EQ(*kind->asText(), "capital");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QueryMapServerTest,
    ::testing::Values(
        Row{"ThePlaceUnderTheTap", "places", "", 1, {240, 400}, "X=240&Y=400", {"Taipei"}},
        // The tiles go out in degrees, GetFeatureInfo and its reply stay in the map's Web Mercator.
        Row{"ALayerWhoseTilesAskInDegrees", "places", "EPSG:4326", 1, {240, 400}, "X=240&Y=400", {"Taipei"}},
        // The view is 240 x 400 of the map's own units drawn twice as large: the stage's centre
        // is pixel (120, 200) of the request's image.
        Row{"AMapDrawnAtTwiceItsSize", "places", "", 2, {240, 400}, "X=120&Y=200", {"Taipei"}},
        Row{"NothingUnderTheTapClearsTheSelection", "places", "", 1, {40, 60}, "X=40&Y=60", {}},
        // A well-formed service exception report without feature members.
        Row{"ALayerTheServerDoesNotHaveClearsTheSelection", "nope", "", 1, {240, 400}, "X=240&Y=400", {}}),
    test::rowName<Row>);

}  // namespace
}  // namespace vqmap

// The WMS layers against a real OGC server: Debian's MapServer over the embedded Taipei data,
// started on loopback for these tests (support/MapServerHarness.hpp). A server that cannot
// start fails every test here with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/MapServerHarness.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap {
namespace {

// The place "Taipei" of data/taipei/places.geojson (121.52639, 25.05306), which the mapfile
// draws as a red dot of 9 pixels, in the maps' codes:
// echo "121.52639 25.05306" | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=merc +a=6378137
//   +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs
const Coord kTaipeiMercator{13528255.852745, 2882263.258327};
// ... +to +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m
const Coord kTaipeiTwd97{303111.445281, 2771757.920625};
constexpr std::uint32_t kDotRed = 0xC81E1E;  // the mapfile's places colour, 200 30 30
constexpr int kView = 256;

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class WmsServerTest : public test::WithMapServer<test::VirtualTimeFixture> {
protected:
    void SetUp() override {
        WithMapServer::SetUp();
        queriesBefore_ = server_->queries().size();
    }
    void TearDown() override {
        root_.reset();
        VirtualTimeFixture::TearDown();
    }

    // A kView x kView view on stage over the map of the settings, centred on `centre`, with the layer.
    template <typename L>
    std::shared_ptr<L> show(const Settings& settings, const Coord& centre, double level, std::shared_ptr<L> layer) {
        root_ = stage_.addChild(std::make_shared<LayerManager>(std::make_shared<Space>(settings)));
        root_->setPosition(kView / 2, kView / 2);  // the root's origin is the view's centre
        root_->setScreen(kView, kView);
        root_->setCenter(centre, level);
        root_->add(layer);
        return layer;
    }
    // Queue ticks and the event loop until every tile is idle, then the fade.
    bool settle(TileLayer& layer) {
        bool settled = false;
        for (int i = 0; i < 300 && !settled; ++i) {
            scheduler_.advance(100);
            settled = test::pumpEventsUntil([&] { return layer.isSettled(); }, 50);
        }
        for (int i = 0; i < 5; ++i) scheduler_.advance(100);
        return settled;
    }
    std::size_t visibleTiles(TileLayer& layer) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < layer.getActive().numTiles(); ++i) n += layer.getActive().getTileAt(i)->isVisible();
        return n;
    }
    std::uint32_t centrePixel() { return stage_.renderToBitmap()->getPixel32(kView / 2, kView / 2) & 0xFFFFFF; }
    // How many pixels of the view are the dot's red.
    int redPixels() {
        const auto picture = stage_.renderToBitmap();
        int n = 0;
        for (int y = 0; y < kView; ++y) {
            for (int x = 0; x < kView; ++x) n += channelDistance(picture->getPixel32(x, y) & 0xFFFFFF, kDotRed) <= 24;
        }
        return n;
    }
    std::vector<std::string> newQueries() {
        const std::vector<std::string> all = server_->queries();
        return {all.begin() + static_cast<std::ptrdiff_t>(queriesBefore_), all.end()};
    }
    // Sends the request and waits for its reply text ("failed" when it fails).
    std::string replyOf(GetFeatureInfo& request) {
        std::string reply;
        request.onLoaded.add([&](Protocol& p) { reply = p.getResponse().value_or(""); });
        request.onFailed.add([&](Protocol&) { reply = "failed"; });
        request.startQuery();
        scheduler_.advance(100);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return !reply.empty(); }, 20000));
        return reply;
    }

    std::size_t queriesBefore_ = 0;
    Stage stage_{kView, kView};
    std::shared_ptr<LayerManager> root_;
};

TEST_F(WmsServerTest, BothVariantsDrawTheMapTileByTileInItsPlace) {
    struct Row {
        const char* name;
        const Settings& settings;
        Coord centre;
        double level;  // about 10 m and 4 m a pixel: the dot is the only red in view
        std::shared_ptr<AbstractWmsLayer> layer;
        const char* version;
        const char* srs;  // as sent
        int tolerance;    // per channel: JPEG blurs the dot's colour
    };
    OptionRecord degrees{{"srsCode", "EPSG:4326"}};
    const Row rows[] = {
        {"1.1.1 on a Mercator map", Settings::googleSettings(), kTaipeiMercator, 14,
         WmsLayer::create("wms", server_->url(), "admin,rivers,places"), "1.1.1", "EPSG%3A900913", 8},
        {"1.1.1 on a Mercator map asking in degrees", Settings::googleSettings(), kTaipeiMercator, 14,
         WmsLayer::create("wms", server_->url(), "admin,rivers,places", degrees), "1.1.1", "EPSG%3A4326", 8},
        {"1.1.0 on a TWD97 map", Settings::twd97Settings(), kTaipeiTwd97, 9,
         Wms2Layer::create("wms2", server_->url(), "admin,rivers,places"), "1.1.0", "EPSG%3A3826", 40},
    };
    for (const Row& row : rows) {
        queriesBefore_ = server_->queries().size();
        const auto layer = show(row.settings, row.centre, row.level, row.layer);
        const std::size_t cells = layer->getActive().numTiles();
        ASSERT_TRUE(settle(*layer)) << row.name;
        EXPECT_EQ(visibleTiles(*layer), cells) << row.name;
        const std::vector<std::string> queries = newQueries();
        ASSERT_EQ(queries.size(), cells) << row.name << ": one request per cell";
        EXPECT_NE(queries[0].find(std::string("VERSION=") + row.version), std::string::npos) << queries[0];
        EXPECT_NE(queries[0].find(std::string("SRS=") + row.srs), std::string::npos) << queries[0];
        EXPECT_LE(channelDistance(centrePixel(), kDotRed), row.tolerance)
            << row.name << ": the centre shows " << std::hex << centrePixel() << "; " << server_->errorLog();
        const int red = redPixels();
        EXPECT_GT(red, 20) << row.name;
        EXPECT_LT(red, 81) << row.name << ": the dot, nothing else";
        stage_.removeChild(root_.get());
    }
}

TEST_F(WmsServerTest, AServerAddressWithAQueryKeepsIt) {
    const std::string base = server_->url() + "?map=" + server_->mapfile();
    const auto layer = show(Settings::googleSettings(), kTaipeiMercator, 9, WmsLayer::create("wms", base, "places"));
    ASSERT_TRUE(settle(*layer));
    EXPECT_LE(channelDistance(centrePixel(), kDotRed), 8);
    for (const std::string& query : newQueries()) {
        EXPECT_EQ(query.rfind("map=" + server_->mapfile() + "&SERVICE=WMS&REQUEST=GetMap&", 0), 0u) << query;
    }
}

TEST_F(WmsServerTest, ServerErrorsComeBackAsImagesShownInTheTilesPlace) {
    // What the server makes of requests it refuses, with EXCEPTIONS=application/vnd.ogc.se_inimage:
    // a white image with the message drawn on it, a normal tile as far as the engine can tell.
    struct Row {
        const char* name;
        std::shared_ptr<WmsLayer> layer;
    };
    OptionRecord jpg{{"extension", "jpg"}};
    const Row rows[] = {
        {"image/jpg, which MapServer does not know", WmsLayer::create("wms", server_->url(), "places", jpg)},
        {"a layer the server does not have", WmsLayer::create("wms", server_->url(), "nope")},
    };
    for (const Row& row : rows) {
        const auto layer = show(Settings::googleSettings(), kTaipeiMercator, 9, row.layer);
        ASSERT_TRUE(settle(*layer)) << row.name;
        EXPECT_EQ(visibleTiles(*layer), layer->getActive().numTiles()) << row.name;
        EXPECT_EQ(redPixels(), 0) << row.name << ": no map drawn";
        stage_.removeChild(root_.get());
    }
}

TEST_F(WmsServerTest, GetFeatureInfoListsTheFeaturesUnderTheTap) {
    const auto wms =
        show(Settings::googleSettings(), kTaipeiMercator, 12, WmsLayer::create("wms", server_->url(), "admin"));
    struct Row {
        const char* name;
        Point pixel;
        const char* division;  // the one feature of the admin layer there
    };
    const Row rows[] = {
        {"the centre", Point{kView / 2.0 + 0.7, kView / 2.0 + 0.2}, "Taipei City"},
        {"the top-left corner", Point{0, 0}, "New Taipei City"},
    };
    for (const Row& row : rows) {
        const auto request = wms->createGetFeatureInfo(row.pixel, Coord{});
        const std::string reply = replyOf(*request);
        // MapServer's own GML ("msGMLOutput"): a <layer>_feature per feature, its attributes as
        // child elements, no gml:featureMember and no geometry.
        EXPECT_NE(reply.find("<msGMLOutput"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("featureMember"), std::string::npos) << reply;
        EXPECT_NE(reply.find(std::string("<name>") + row.division + "</name>"), std::string::npos) << row.name << reply;
        EXPECT_EQ(reply.find("<admin_feature>"), reply.rfind("<admin_feature>")) << row.name << ": one feature";
        EXPECT_NE(reply.find("<admin_feature>"), std::string::npos) << row.name;
    }
    const std::string sent = newQueries().back();
    EXPECT_NE(sent.find("&VERSION=1.1.0&"), std::string::npos) << sent;
    EXPECT_NE(sent.find("&X=0&Y=0&"), std::string::npos) << sent;

    // A layer the server does not have: an XML exception report, although text/plain was asked.
    const auto missing =
        show(Settings::googleSettings(), kTaipeiMercator, 12, WmsLayer::create("missing", server_->url(), "nope"));
    const std::string exception = replyOf(*missing->createGetFeatureInfo(Point{1, 1}, Coord{}));
    EXPECT_NE(exception.find("<ServiceExceptionReport"), std::string::npos) << exception;
}

TEST(MapServerHarnessTest, AServerThatCannotStartSaysWhy) {
    test::TempFolder fixtures;
    std::filesystem::create_directories(fixtures.path() / "opengis");
    EXPECT_NE(test::MapServerHarness(fixtures.path()).error().find("the mapfile"), std::string::npos);

    test::TempFolder::writeText(fixtures / "opengis/taipei.map", "MAP\n  NAME \"broken\"\n  LAYER\nEND\n");
    test::MapServerHarness broken(fixtures.path());
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("MapServer did not start: GetCapabilities answered HTTP"), std::string::npos)
        << broken.error();
}

}  // namespace
}  // namespace vqmap

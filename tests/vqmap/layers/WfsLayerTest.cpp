// The WFS layer on canned replies of a loopback server: where the features land in the map's
// system, and every way a reply can end the one load (the real server is in WfsServerTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {
namespace {

// The place "Taipei" of data/taipei/places.geojson in the three systems of the replies:
// echo "121.52639 25.05306" | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=merc +a=6378137
//   +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs
const Coord kTaipeiDegrees{121.52639, 25.05306};
const Coord kTaipeiMercator{13528255.852745, 2882263.258327};
// ... +to +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m
const Coord kTaipeiTwd97{303111.445281, 2771757.920625};
constexpr std::uint32_t kGreen = 0xFF00FF00;

std::string collection(const std::string& members) {
    return "<?xml version='1.0' encoding='UTF-8'?>\n<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' "
           "xmlns:gml='http://www.opengis.net/gml' xmlns:ms='http://mapserver.gis.umn.edu/mapserver'>" +
           members + "</wfs:FeatureCollection>";
}

std::string pair(double x, double y) { return formatNumber(x) + "," + formatNumber(y); }

// The point and a square of 2 * half about it, in the system `srs` names (none when empty).
std::string pointAndSquare(const std::string& srs, const Coord& c, double half) {
    const std::string srsName = srs.empty() ? "" : " srsName='" + srs + "'";
    const std::string ring = pair(c.x - half, c.y - half) + " " + pair(c.x + half, c.y - half) + " " +
                             pair(c.x + half, c.y + half) + " " + pair(c.x - half, c.y + half) + " " +
                             pair(c.x - half, c.y - half);
    return collection("<gml:featureMember><ms:places><ms:msGeometry><gml:Point" + srsName + "><gml:coordinates>" +
                      pair(c.x, c.y) +
                      "</gml:coordinates></gml:Point></ms:msGeometry><ms:name>Taipei</ms:name></ms:places>"
                      "</gml:featureMember><gml:featureMember><ms:admin><ms:msGeometry><gml:Polygon" +
                      srsName + "><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>" + ring +
                      "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></ms:msGeometry>"
                      "</ms:admin></gml:featureMember>");
}

// A 200 x 200 view of a Web Mercator map at level 16 (2.4 m a pixel) centred on Taipei, and a
// loopback WFS answering what the test scripts.
class WfsLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        server_.server().Get("/wfs", [this](const httplib::Request& req, httplib::Response& res) {
            if (gated_) server_.waitAtGate();
            std::lock_guard lock(mutex_);
            targets_.push_back(req.target);
            res.status = status_;
            res.set_content(body_, contentType_);
        });
        DebugSignal::addListener(this, &WfsLayerTest::onMessage);
        stage_->addChild(root_);
        root_->setPosition(100, 100);
        root_->setScreen(200, 200);
        root_->setCenter(kTaipeiMercator, 16);
    }
    void TearDown() override {
        DebugSignal::removeListener(this, &WfsLayerTest::onMessage);
        root_.reset();
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) {
        if (kind == WfsLayer::MESSAGE_KIND) messages_.push_back(text);
    }
    void answer(int status, std::string body, std::string contentType = "text/xml; charset=UTF-8") {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        contentType_ = std::move(contentType);
    }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // A green WFS layer on the map, its one load ended.
    std::shared_ptr<WfsLayer> loaded(OptionRecord options = {}) {
        options.set("fillColor", 0x00FF00);
        options.set("fillAlpha", 1);
        const auto layer = root_->add(WfsLayer::create("wfs", server_.url("/wfs"), "ms:places", options));
        EXPECT_TRUE(layer->isLoading());
        scheduler_.advance(100);  // the throttled queue starts the load
        EXPECT_TRUE(test::pumpEventsUntil([&] { return !layer->isLoading(); }));
        scheduler_.advance(1);  // the redraw's image delivered
        return layer;
    }

    std::mutex mutex_;
    std::vector<std::string> targets_;
    int status_ = 200;
    std::string body_;
    std::string contentType_;
    bool gated_ = false;
    std::vector<std::string> messages_;
    test::LoopbackServer server_;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(200, 200);
    std::shared_ptr<LayerManager> root_ =
        std::make_shared<LayerManager>(std::make_shared<Space>(Settings::googleSettings()));
};

TEST_F(WfsLayerTest, FeaturesLandInTheMapsSystemWhateverTheServerAnsweredIn) {
    struct Row {
        const char* name;
        const char* option;    // the layer's "srsCode"
        const char* declared;  // the reply's srsName
        Coord at;              // the point as the reply gives it
        double half;           // of the square, in the reply's units: about 120 m, 50 pixels
        const char* asked;     // SRSNAME as sent
    };
    const Row rows[] = {
        {"nothing declared: the map's own, not converted", "", "", kTaipeiMercator, 120, "EPSG%3A900913"},
        {"the server ignored SRSNAME and declared degrees", "", "EPSG:4326", kTaipeiDegrees, 0.001, "EPSG%3A900913"},
        {"the option's system, asked and read", "EPSG:3826", "", kTaipeiTwd97, 120, "EPSG%3A3826"},
        {"a declared code the engine does not know", "", "urn:ogc:def:crs:EPSG::3857", kTaipeiMercator, 120,
         "EPSG%3A900913"},
    };
    for (const Row& row : rows) {
        answer(200, pointAndSquare(row.declared, row.at, row.half));
        OptionRecord options;
        if (*row.option) options.set("srsCode", row.option);
        const auto layer = loaded(options);
        ASSERT_EQ(layer->getLoadState(), WfsLayer::LoadState::Loaded) << row.name << ": " << layer->getError();
        EXPECT_NE(targets().back().find(std::string("&SRSNAME=") + row.asked + "&TYPENAME=ms%3Aplaces&"),
                  std::string::npos)
            << targets().back();
        ASSERT_EQ(layer->getProviders().size(), 2u) << row.name << ": the square, then the point";
        const Extent point = layer->getProviders()[1]->getFeatureAt(0)->getGeometry()->getExtent();
        EXPECT_NEAR(point.minX, kTaipeiMercator.x, 0.05) << row.name;
        EXPECT_NEAR(point.minY, kTaipeiMercator.y, 0.05) << row.name;
        // Drawn where it belongs: the square about the centre of the view (the point's marker on
        // the centre itself), not out to its corners.
        EXPECT_EQ(layer->getBitdata()->getPixel32(100 + 30, 100 - 30), kGreen) << row.name;
        EXPECT_EQ(layer->getBitdata()->getPixel32(100 + 70, 100 - 70) >> 24, 0u) << row.name;
        EXPECT_EQ(layer->queryByPoint(kTaipeiMercator).size(), 2u) << row.name;
        EXPECT_TRUE(messages_.empty()) << row.name;

        // One request in the layer's life: moving and jumping do not fetch again.
        const std::size_t sent = targets().size();
        root_->doMove(40, 0);
        root_->setRefresh();
        root_->setCenter(Coord{0, 0}, 12);
        scheduler_.advance(500);
        EXPECT_FALSE(test::pumpEventsUntil([&] { return targets().size() > sent; }, 50));
        root_->setCenter(kTaipeiMercator, 16);
        root_->remove(layer);
    }
}

TEST_F(WfsLayerTest, EveryReplyEndsTheOneLoadAndFailuresAreReportedOnce) {
    const std::string report =
        "<?xml version='1.0' encoding=\"UTF-8\" ?>\n<ServiceExceptionReport version=\"1.2.0\" "
        "xmlns=\"http://www.opengis.net/ogc\"><ServiceException code=\"InvalidParameterValue\" locator=\"typename\">"
        "msWFSGetFeature(): WFS server error. TYPENAME &#39;ms:places&#39; doesn&#39;t exist in this server."
        "</ServiceException></ServiceExceptionReport>";
    const std::string whole = pointAndSquare("", kTaipeiMercator, 120);
    struct Row {
        const char* name;
        int status;
        std::string body;
        const char* contentType;
        std::string error;  // text the error holds; empty for a load
    };
    const Row rows[] = {
        {"HTML error page with HTTP 200", 200, "<html><body><h1>Service unavailable<br></h1></body></html>",
         "text/html", "the reply is not XML (XML parse error"},
        {"cut-off body", 200, whole.substr(0, whole.size() / 2), "text/xml", "the reply is not XML ("},
        {"empty body", 200, "", "text/xml", "the reply is empty"},
        {"exception report with HTTP 200", 200, report, "text/xml",
         "exception report: \"InvalidParameterValue: msWFSGetFeature(): WFS server error. TYPENAME 'ms:places'"},
        {"server error", 500, whole, "text/xml", "the request failed with HTTP 500"},
        {"a collection without members", 200, collection(""), "text/xml", ""},
    };
    for (const Row& row : rows) {
        messages_.clear();
        answer(row.status, row.body, row.contentType);
        const auto layer = loaded();
        EXPECT_TRUE(layer->getProviders().empty()) << row.name;
        if (row.error.empty()) {
            EXPECT_EQ(layer->getLoadState(), WfsLayer::LoadState::Loaded) << row.name;
            EXPECT_TRUE(layer->getError().empty()) << row.name;
            EXPECT_TRUE(messages_.empty()) << row.name;
        } else {
            EXPECT_EQ(layer->getLoadState(), WfsLayer::LoadState::Failed) << row.name;
            EXPECT_NE(layer->getError().find(row.error), std::string::npos) << row.name << ": " << layer->getError();
            EXPECT_EQ(messages_, std::vector<std::string>{"WFS layer wfs: " + layer->getError()}) << row.name;
        }
        EXPECT_EQ(layer->getBitdata()->getPixel32(100 + 30, 100 - 30), 0u) << row.name << ": nothing drawn";
        root_->remove(layer);
    }
    scheduler_.advance(1000);
    EXPECT_FALSE(test::pumpEventsUntil([&] { return targets().size() > std::size(rows); }, 50));
    EXPECT_EQ(targets().size(), std::size(rows)) << "nothing retried";
}

TEST_F(WfsLayerTest, ALayerRemovedWhileLoadingHearsNothing) {
    gated_ = true;
    answer(200, pointAndSquare("", kTaipeiMercator, 120));
    const auto layer = root_->add(WfsLayer::create("wfs", server_.url("/wfs"), "ms:places"));
    scheduler_.advance(100);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 1; }));
    root_->remove(layer);
    EXPECT_EQ(layer->getGetFeature(), nullptr);
    EXPECT_EQ(layer->getLoadState(), WfsLayer::LoadState::Idle);
    server_.openGate();
    EXPECT_FALSE(test::pumpEventsUntil([&] { return !layer->getProviders().empty(); }, 200));
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace vqmap

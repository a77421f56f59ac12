// The WMS tile layers: the boxes they ask for, GetFeatureInfo for a tap, and the faults of
// servers that a real MapServer does not produce, on canned replies (the real server is in
// WmsServerTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

using test::cellAt;

// The value of a query parameter in an address, as sent (still percent-encoded).
std::string paramOf(const std::string& url, const std::string& key) {
    // The leading "&" makes the whole key match, so LAYERS is not found inside QUERY_LAYERS. It
    // also means that a parameter directly after the "?" is not found.
    const std::size_t at = url.find("&" + key + "=");
    // A marker instead of an empty string, so that a missing parameter differs from one sent
    // without a value.
    if (at == std::string::npos) return "<none>";
    const std::size_t from = at + key.size() + 2;
    // For the last parameter find() gives npos, and the length npos - from still reaches past the
    // end, so substr takes all the rest.
    return url.substr(from, url.find('&', from) - from);
}

// The four numbers of the BBOX parameter.
std::vector<double> boxOf(const std::string& url) {
    std::string text = paramOf(url, "BBOX");
    std::vector<double> box;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = text.find("%2C", at);
        box.push_back(std::strtod(text.substr(at, comma - at).c_str(), nullptr));
        if (comma == std::string::npos) break;
        at = comma + 3;
    }
    return box;
}

void expectBox(const std::string& url, const std::vector<double>& expected, double tolerance, const char* name) {
    const std::vector<double> box = boxOf(url);
    // ASSERT leaves this helper before the loop could index a shorter box, but the calling test
    // goes on. With a tolerance of 0 the loop asks for equal numbers.
    ASSERT_EQ(box.size(), 4u) << name << ": " << url;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], expected[i], tolerance) << name << " coordinate " << i;
}

// The address a layer gives the cell (level, m, n), joined to a space of the settings.
std::string addressOf(TileLayer& layer, const Settings& settings, std::int32_t level, std::int32_t m, std::int32_t n) {
    // setCenter is called with the space's own centre, so only the level changes. The layer must
    // be joined to the space before it can form an address.
    auto space = std::make_shared<Space>(settings);
    space->setCenter(space->getCenter(), level);
    layer.initialize(space);
    return layer.getTileUrl(cellAt(*space, m, n));
}

// Cell (1, 0) of level 1 is the north-east quarter of the world: m counts columns from the west
// and n rows from the north. Its corners are therefore 0 and 20037508.3392, and only the row in
// degrees needs a tolerance, because there the corners are converted.
TEST(WmsLayerTest, ReadsCellCornersAsWebMercatorOnAMercatorMap) {
    struct Row {
        const char* name;
        const char* srsCode;
        const char* srs;
        std::vector<double> box;
        double tolerance;
    };
    // echo "20037508.3392 20037508.3392" | cs2cs -f %.12f +proj=merc +a=6378137 +b=6378137 +lat_ts=0
    //   +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs +to +proj=longlat +datum=WGS84
    const Row rows[] = {
        {"empty srsCode: the map's own coordinates", "", "EPSG%3A900913", {0, 0, 20037508.3392, 20037508.3392}, 0},
        {"same code", "EPSG:900913", "EPSG%3A900913", {0, 0, 20037508.3392, 20037508.3392}, 0},
        {"degrees", "EPSG:4326", "EPSG%3A4326", {0, 0, 179.999999967757, 85.051128777025}, 1e-9},
    };
    for (const Row& row : rows) {
        OptionRecord options{{"url", "http://h/wms"}, {"layers", "admin"}, {"srsCode", row.srsCode}};
        WmsLayer layer("wms", &options);
        const std::string url = addressOf(layer, test::mercatorSettings(), 1, 1, 0);
        EXPECT_EQ(paramOf(url, "SRS"), row.srs) << row.name;
        EXPECT_EQ(paramOf(url, "VERSION"), "1.1.1") << row.name;
        EXPECT_EQ(paramOf(url, "FORMAT"), "image%2Fpng") << row.name;
        expectBox(url, row.box, row.tolerance, row.name);
    }
    // The corners' text is the shortest round trip: exact corners are written as they are.
    OptionRecord options{{"url", "http://h/wms"}, {"layers", "admin"}};
    // Compared as text, not as numbers, so that a rounded or exponent form of the corner would
    // fail.
    WmsLayer layer("wms", &options);
    EXPECT_EQ(paramOf(addressOf(layer, test::mercatorSettings(), 1, 0, 0), "BBOX"),
              "-20037508.3392%2C0%2C0%2C20037508.3392");
}

// The same checks for Wms2Layer, which starts from the code of the map it is joined to, so a TWD97
// map works as well. Its requests differ from WmsLayer's in the version, 1.1.0, and the default
// format, JPEG. In degrees the box is made of the converted lower left and upper right corners
// alone; the lower right corner would give a smaller latitude than 23.503.
TEST(WmsLayerTest, Wms2TransformsFromTheMapsOwnCode) {
    struct Row {
        const char* name;
        const Settings& settings;
        const char* srsCode;
        const char* srs;
        std::vector<double> box;
        double tolerance;
    };
    // printf "250000 2600000\n500000 2850000\n" | cs2cs -f %.12f +proj=tmerc +lat_0=0 +lon_0=121
    //   +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m +no_defs +to +proj=longlat +datum=WGS84
    const Row rows[] = {
        {"TWD97 map, empty srsCode",
         Settings::twd97Settings(),
         "",
         "EPSG%3A3826",
         {250000, 2600000, 500000, 2850000},
         0},
        {"TWD97 map, boxes in degrees",
         Settings::twd97Settings(),
         "EPSG:4326",
         "EPSG%3A4326",
         {121, 23.503148376699, 123.491338133967, 25.739036044574},
         1e-9},
        {"Mercator map, same code",
         test::mercatorSettings(),
         "EPSG:900913",
         "EPSG%3A900913",
         {0, 0, 20037508.3392, 20037508.3392},
         0},
    };
    for (const Row& row : rows) {
        OptionRecord options{{"url", "http://h/wms"}, {"layers", "admin"}, {"srsCode", row.srsCode}};
        Wms2Layer layer("wms2", &options);
        const std::string url = addressOf(layer, row.settings, 1, 1, 0);
        EXPECT_EQ(paramOf(url, "SRS"), row.srs) << row.name;
        EXPECT_EQ(paramOf(url, "VERSION"), "1.1.0") << row.name;
        EXPECT_EQ(paramOf(url, "FORMAT"), "image%2Fjpeg") << row.name;
        expectBox(url, row.box, row.tolerance, row.name);
    }
}

TEST(WmsLayerTest, OptionsDefaultsFactoriesProxyAndBlueMarble) {
    // One option, two results: WmsLayer puts the extension into FORMAT as written, while Wms2Layer
    // sends jpeg.
    OptionRecord jpg{{"url", "http://h/wms"}, {"extension", "jpg"}};
    WmsLayer wmsJpg("a", &jpg);
    Wms2Layer wms2Jpg("b", &jpg);
    EXPECT_EQ(paramOf(addressOf(wmsJpg, test::mercatorSettings(), 1, 0, 0), "FORMAT"), "image%2Fjpg");
    EXPECT_EQ(paramOf(addressOf(wms2Jpg, test::mercatorSettings(), 1, 0, 0), "FORMAT"), "image%2Fjpeg");

    WmsLayer bare("bare", nullptr);
    EXPECT_EQ(bare.getTileUrl(Cell{}), "") << "no address before initialize";
    EXPECT_EQ(bare.getExtension(), "png");
    EXPECT_EQ(Wms2Layer("bare2", nullptr).getExtension(), "jpeg");

    const auto made = WmsLayer::create("made", "http://h/wms?map=/srv/t.map", "admin,rivers", {{"basis", true}});
    EXPECT_EQ(made->getUrl(), "http://h/wms?map=/srv/t.map");
    EXPECT_EQ(made->getLayers(), "admin,rivers");
    EXPECT_TRUE(made->isBasis());
    const std::string url = addressOf(*made, test::mercatorSettings(), 1, 0, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(url.rfind("http://h/wms?map=/srv/t.map&SERVICE=WMS&REQUEST=GetMap&", 0), 0u) << url;

    OptionRecord proxied{{"url", "http://h/wms"}, {"proxy", "http://p/proxy"}};
    WmsLayer viaProxy("p", &proxied);
    const std::string wrapped = addressOf(viaProxy, test::mercatorSettings(), 1, 0, 0);
    // The whole WMS address, with its own "?" and "&", is percent-encoded into the proxy's one url
    // parameter. Left as they are, its parameters would be read as the proxy's.
    EXPECT_EQ(wrapped.rfind("http://p/proxy?url=http%3A%2F%2Fh%2Fwms%3FSERVICE%3DWMS%26", 0), 0u) << wrapped;

    BlueMarbleLayer marble("marble");
    EXPECT_TRUE(marble.isBasis());
    EXPECT_EQ(marble.getLayers(), "bluemarble");
    EXPECT_EQ(marble.getUrl(), BlueMarbleLayer::getHost() + "/geoserver/gwc/service/wms?SERVICE=WMS");
    const std::string tile = addressOf(marble, test::mercatorSettings(), 1, 0, 0);
    // SERVICE=WMS appears twice: once from the layer's own address, which ends with it, and once
    // from the parameters added to each request.
    EXPECT_EQ(
        tile.rfind(BlueMarbleLayer::getHost() + "/geoserver/gwc/service/wms?SERVICE=WMS&SERVICE=WMS&REQUEST=GetMap&"
                                                "VERSION=1.1.1&LAYERS=bluemarble&",
                   0),
        0u)
        << tile;
    EXPECT_EQ(paramOf(tile, "FORMAT"), "image%2Fjpeg");
}

// A tap is asked about as a pixel of one image of the whole screen, not of a tile: WIDTH and
// HEIGHT are the screen's 480 x 800 and BBOX is the space's extent. Both layers are given codes
// other than the map's, to show that the request uses the map's.
TEST(WmsLayerTest, GetFeatureInfoAsksForTheTappedPixelOfTheWholeView) {
    auto space = std::make_shared<Space>(Settings::googleSettings());
    space->setScreen(480, 800);
    space->setCenter(Coord{13527000, 2883000}, 15);
    OptionRecord wmsOptions{{"url", "http://h/wms"}, {"layers", "admin,places"}, {"srsCode", "EPSG:4326"}};
    OptionRecord wms2Options{{"url", "http://h/wms"}, {"layers", "admin,places"}, {"srsCode", "EPSG:3826"}};
    WmsLayer wms("wms", &wmsOptions);
    Wms2Layer wms2("wms2", &wms2Options);
    // Without a space there is no view to ask about, so the result is empty until initialize.
    EXPECT_FALSE(wms.createGetFeatureInfo(Point{1, 1}, Coord{}));
    for (AbstractWmsLayer* layer : std::vector<AbstractWmsLayer*>{&wms, &wms2}) {
        layer->initialize(space);
        // The fractions are cut off, giving pixel 12, 50. The coordinate {1, 2} is far outside the
        // view, yet the box checked below is still that of the view.
        const auto request = layer->createGetFeatureInfo(Point{12.7, 50.2}, Coord{1, 2});
        ASSERT_TRUE(request);
        const std::string url = request->query.getUrl();
        EXPECT_EQ(paramOf(url, "X"), "12") << layer->getId();
        EXPECT_EQ(paramOf(url, "Y"), "50");
        EXPECT_EQ(paramOf(url, "WIDTH"), "480");
        EXPECT_EQ(paramOf(url, "HEIGHT"), "800");
        // Both layers send 1.1.0 here, although WmsLayer asks for its tiles with 1.1.1.
        EXPECT_EQ(paramOf(url, "VERSION"), "1.1.0");
        EXPECT_EQ(paramOf(url, "SRS"), "EPSG%3A900913") << "the map's code, not the layer's";
        EXPECT_EQ(paramOf(url, "QUERY_LAYERS"), "admin%2Cplaces");
        const Extent view = space->getExtent();
        expectBox(url, {view.minX, view.minY, view.maxX, view.maxY}, 1e-6, "the view");
    }
    // Negative and huge pixel positions truncate without overflow.
    const auto outside = wms.createGetFeatureInfo(Point{-3.9, 1e300}, Coord{});
    // Towards zero, not down: -3.9 gives -3, where rounding down would give -4. The y of 1e300
    // fits no integer type, and a plain conversion of it is undefined in C++.
    EXPECT_EQ(paramOf(outside->query.getUrl(), "X"), "-3");
}

// A loopback WMS whose GetMap replies are the faults of real-world servers; counts requests
// per path.
class WmsFaultTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // Registers one canned reply. The handler outlives this call, so it copies the status and
        // body; the type is a pointer to a string literal, which stays valid.
        const auto serve = [this](const char* path, int status, std::string body, const char* type) {
            server_.server().Get(path, [this, status, body, type](const httplib::Request& req, httplib::Response& res) {
                {
                    // Handlers run on the server's threads while the test reads the counts, so
                    // both sides take the lock. The block releases it before the reply is written.
                    std::lock_guard lock(mutex_);
                    ++hits_[req.path];
                }
                res.status = status;
                res.set_content(body, type);
            });
        };
        serve("/exception", 200,
              "<?xml version='1.0' encoding=\"UTF-8\"?>\n<ServiceExceptionReport version=\"1.1.1\"><ServiceException "
              "code=\"LayerNotDefined\">msWMSLoadGetMapParams(): Invalid layer(s)</ServiceException>"
              "</ServiceExceptionReport>",
              "application/vnd.ogc.se_xml");
        // The type claims a PNG but there is no body, so the content type alone must not make a
        // reply pass as an image.
        serve("/empty", 200, "", "image/png");
        serve("/html", 200, "<html><body><h1>Welcome to nginx!</h1></body></html>", "text/html");
        serve("/broken", 500, "internal error", "text/plain");
        serve("/ok", 200, test::solidPng(0x336699), "image/png");
        DebugSignal::addListener(this, &WmsFaultTest::onMessage);
    }
    void TearDown() override {
        // The layers go first, while the listener is still in place. The listener has to be
        // removed before the fixture is destroyed, since DebugSignal is shared by the whole
        // program and would keep pointing to it.
        root_.reset();
        DebugSignal::removeListener(this, &WmsFaultTest::onMessage);
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) {
        // The signal carries messages of other kinds too; only those about WMS layers are
        // collected.
        if (kind == "TileLayer" && text.rfind("WMS layer ", 0) == 0) reports_.push_back(text);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // A path that was never requested is entered here with a count of 0.
        return hits_[path];
    }

    // A 256 x 256 view over Taipei at level 16 with a WMS layer on the path's server.
    std::shared_ptr<WmsLayer> makeView(const std::string& path) {
        // Replaces the map of an earlier row, so each row starts with a new layer and new tiles.
        root_ = std::make_shared<LayerManager>(std::make_shared<Space>(Settings::googleSettings()));
        root_->setScreen(256, 256);
        root_->setCenter(Coord{13532498, 2879921}, 16);
        return root_->add(WmsLayer::create("wms", server_.url(path), "admin"));
    }
    // Queue ticks and the event loop until every tile of the layer is idle (loaded or failed).
    bool settle(TileLayer& layer) {
        // Two clocks have to move: the scheduler's virtual time starts the queued loads, and the
        // real event loop delivers the replies. The loop alternates between them and gives up
        // after 100 rounds, so a tile that hangs fails the test instead of blocking it.
        for (int i = 0; i < 100; ++i) {
            scheduler_.advance(100);
            if (test::pumpEventsUntil([&] { return layer.isSettled(); }, 20)) return true;
        }
        return false;
    }

    std::mutex mutex_;
    std::map<std::string, int> hits_;
    std::vector<std::string> reports_;
    std::shared_ptr<LayerManager> root_;
    // Declared last and so destroyed first, before the lock and the counts its handlers use.
    test::LoopbackServer server_;
};

TEST_F(WmsFaultTest, ANonImageReplyLeavesTheTileBlankSaysWhyAndIsNotRetried) {
    struct Row {
        const char* path;
        const char* reason;
    };
    const Row rows[] = {
        {"/exception", "not an image (HTTP 200)"},
        {"/empty", "not an image (HTTP 200)"},
        {"/html", "not an image (HTTP 200)"},
        {"/broken", "HTTP 500"},
    };
    for (const Row& row : rows) {
        reports_.clear();
        auto layer = makeView(row.path);
        TileGrid& grid = layer->getActive();
        // The number of cells is taken from the grid, because every later count is compared with
        // it: requests, reports and failed tiles.
        const std::size_t cells = grid.numTiles();
        ASSERT_GE(cells, 4u) << row.path;
        ASSERT_TRUE(settle(*layer)) << row.path;
        // Long after: still one request per cell, every tile hidden and idle.
        for (int i = 0; i < 30; ++i) scheduler_.advance(100);
        // The condition never holds, so this runs the event loop for the full wait and gives a
        // late retry the chance to show up.
        test::pumpEventsUntil([] { return false; }, 50);
        // The counts are never reset between rows; this works because each row has a path of its
        // own.
        EXPECT_EQ(hits(row.path), static_cast<int>(cells)) << row.path;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < cells; ++i) {
            const auto tile = grid.getTileAt(i);
            EXPECT_FALSE(tile->isVisible()) << row.path;
            // PENDING is the idle state, to which a tile also returns after a failure.
            EXPECT_EQ(tile->getStatus(), Tile::PENDING);
            expected.push_back("WMS layer wms: tile " + tile->getName() + " failed: " + row.reason);
        }
        // Replies arrive in no fixed order, so both lists are sorted. Comparing whole lists also
        // catches a tile reported twice or not at all.
        std::sort(expected.begin(), expected.end());
        std::sort(reports_.begin(), reports_.end());
        EXPECT_EQ(reports_, expected) << row.path;
        // The tally a viewer reports once.
        EXPECT_EQ(layer->getRequestedTiles(), cells) << row.path;
        EXPECT_EQ(layer->getFailedTiles(), cells) << row.path;
        // Every tile of a row fails for the same reason, so it does not matter which one failed
        // first.
        EXPECT_EQ(layer->getFirstFailure(), row.reason) << row.path;
    }
}

TEST_F(WmsFaultTest, ImagesShowAndReportNothing) {
    auto layer = makeView("/ok");
    ASSERT_TRUE(settle(*layer));
    // A loaded tile is faded in over scheduler time, so settling alone is not enough for the
    // visibility check.
    for (int i = 0; i < 5; ++i) scheduler_.advance(100);  // the fade
    TileGrid& grid = layer->getActive();
    for (std::size_t i = 0; i < grid.numTiles(); ++i) EXPECT_TRUE(grid.getTileAt(i)->isVisible());
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(layer->getFailedTiles(), 0u);
    EXPECT_EQ(layer->getFirstFailure(), "");
}

TEST_F(WmsFaultTest, AGridThatOutlivesItsLayerReportsToNobody) {
    auto layer = makeView("/exception");
    scheduler_.advance(100);  // loads under way
    // Copies of the pointers keep the grids and the tile alive after the layer is gone.
    const std::vector<std::shared_ptr<TileGrid>> grids = layer->getGrids();
    std::shared_ptr<Tile> tile = grids.front()->getTileAt(0);
    // The map and the local pointer both hold the layer, so both must let go before it is
    // destroyed.
    root_.reset();
    layer.reset();
    // The tile's load finishes (or not) with the layer gone: nothing may reach the layer.
    test::pumpEventsUntil([&] { return tile->getStatus() == Tile::PENDING; }, 2000);
    // The layer must have taken its listener off the tile when it was destroyed; one left behind
    // would be called on a dead object when the load fails.
    EXPECT_EQ(tile->onFailed.getNumListeners(), 0u);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace vqmap

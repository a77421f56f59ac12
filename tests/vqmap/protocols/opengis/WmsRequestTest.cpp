// The WMS request addresses, parameter by parameter, and GetFeatureInfo's round trip on canned
// replies (the real server's replies are in tests/vqmap/layers/WmsServerTest.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/protocols/opengis/GetMap.hpp"
#include "vqmap/protocols/opengis/GetMap2.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/DebugSignal2.hpp"

namespace vqmap {
namespace {

// Pins the WMS addresses by comparing whole strings, so a changed parameter order fails as surely
// as a changed value. The GetMap and GetMap2 tests mostly only compose addresses, while the
// fixture's tests send requests to a loopback server. There answer() scripts the reply,
// outcomeOf() sends the request and waits, and the handler records the raw target for comparison.
// kFixed ends in & because the box is appended directly to it.
const std::string kFixed =
    "SERVICE=WMS&REQUEST=GetMap&VERSION=1.1.1&LAYERS=admin%2Crivers&SRS=EPSG%3A900913&WIDTH=256&HEIGHT=256&"
    "FORMAT=image%2Fpng&STYLES=&TRANSPARENT=true&TILED=true&EXCEPTIONS=application%2Fvnd.ogc.se_inimage&";

TEST(GetMapTest, FixedParametersInOrderThenTheBoxOfEachTileLast) {
    GetMap getMap("http://h/wms", "admin,rivers", "png", "EPSG:900913", 256);
    // Numbers take their shortest form, so 1 stays "1" and 3.5 stays "3.5". In the second address
    // 1e21 is written 1e+21 and its plus sign becomes %2B, since a bare + in a query is commonly
    // read as a space.
    EXPECT_EQ(getMap.getTileUrl(1, 2, 3.5, -4), "http://h/wms?" + kFixed + "BBOX=1%2C2%2C3.5%2C-4");
    // Each address carries only its own box: the fixed part was merged, the box consumed.
    EXPECT_EQ(getMap.getTileUrl(13524000.25, 2.5e-7, 1e21, 0),
              "http://h/wms?" + kFixed + "BBOX=13524000.25%2C2.5e-7%2C1e%2B21%2C0");
}

TEST(GetMapTest, BaseAddressesKeepTheirQueryAndLoseOneTrailingSlash) {
    struct Row {
        const char* name;
        const char* base;
        // Everything expected before kFixed, including the separator: a base without a query gains
        // "?", one with a query gains "&", and one already ending in "?" or "&" gains nothing.
        const char* prefix;
    };
    const Row rows[] = {
        {"plain", "http://h/wms", "http://h/wms?"},
        {"trailing slash", "http://h/wms/", "http://h/wms?"},
        {"query kept, SERVICE sent twice", "http://h/gwc/service/wms?SERVICE=WMS",
         "http://h/gwc/service/wms?SERVICE=WMS&"},
        {"query ending in &", "http://h/cgi?map=/srv/t.map&", "http://h/cgi?map=/srv/t.map&"},
        {"bare ?", "http://h/cgi?", "http://h/cgi?"},
    };
    for (const Row& row : rows) {
        GetMap getMap(row.base, "admin,rivers", "png", "EPSG:900913", 256);
        EXPECT_EQ(getMap.getTileUrl(0, 0, 1, 1), row.prefix + kFixed + "BBOX=0%2C0%2C1%2C1") << row.name;
    }
}

TEST(GetMapTest, TextFromSettingsIsPercentEncodedSoItCannotAddParameters) {
    // The layer text holds an ampersand, an equals sign, a comma, a space and non-ASCII letters.
    // The space must come out as %20 and each Chinese character as its three UTF-8 bytes, 台 giving
    // %E5%8F%B0.
    GetMap getMap("http://h/wms", "a&REQUEST=GetCapabilities,台北 river", "png#x", "EPSG:3826", 512);
    const std::string url = getMap.getTileUrl(0, 0, 1, 1);
    EXPECT_NE(url.find("&LAYERS=a%26REQUEST%3DGetCapabilities%2C%E5%8F%B0%E5%8C%97%20river&"), std::string::npos)
        << url;
    EXPECT_NE(url.find("&FORMAT=image%2Fpng%23x&"), std::string::npos) << url;
    EXPECT_NE(url.find("&WIDTH=512&HEIGHT=512&"), std::string::npos) << url;
    // Once = is written %3D this text can't occur; finding it would mean the layer name had become
    // a second REQUEST parameter.
    EXPECT_EQ(url.find("REQUEST=GetCapabilities"), std::string::npos);
}

TEST(GetMapTest, VersionsAndImageTypesOfTheTwoVariants) {
    struct Row {
        const char* name;
        // Owned by the row, because the GetMap objects that produce it are temporaries, gone
        // before the loop runs.
        std::string url;
        const char* version;
        const char* format;
    };
    // The variants differ on "jpg": GetMap passes it through as image/jpg, GetMap2 turns it into
    // image/jpeg. "png" gives image/png in both.
    const Row rows[] = {
        {"1.1.1 png", GetMap("u", "l", "png", "EPSG:4326", 256).getTileUrl(0, 0, 1, 1), "1.1.1", "image%2Fpng"},
        {"1.1.1 jpg as given", GetMap("u", "l", "jpg", "EPSG:4326", 256).getTileUrl(0, 0, 1, 1), "1.1.1",
         "image%2Fjpg"},
        {"1.1.0 jpeg", GetMap2("u", "l", "jpeg", "EPSG:4326", 256).getTileUrl(0, 0, 1, 1), "1.1.0", "image%2Fjpeg"},
        {"1.1.0 jpg as jpeg", GetMap2("u", "l", "jpg", "EPSG:4326", 256).getTileUrl(0, 0, 1, 1), "1.1.0",
         "image%2Fjpeg"},
        {"1.1.0 png", GetMap2("u", "l", "png", "EPSG:4326", 256).getTileUrl(0, 0, 1, 1), "1.1.0", "image%2Fpng"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.url, std::string("u?SERVICE=WMS&REQUEST=GetMap&VERSION=") + row.version +
                               "&LAYERS=l&SRS=EPSG%3A4326&WIDTH=256&HEIGHT=256&FORMAT=" + row.format +
                               "&STYLES=&TRANSPARENT=true&TILED=true&EXCEPTIONS=application%2Fvnd.ogc.se_inimage&"
                               "BBOX=0%2C0%2C1%2C1")
            << row.name;
    }
}

TEST(GetFeatureInfoTest, CompleteAtConstructionWithEveryParameterInOrder) {
    GetFeatureInfo request("http://h/wms/", "admin,places", "EPSG:900913", 13500000, 2860000, 13520000.5, 2890000, 480,
                           800, 12, 50);
    // Unlike a tile address, the box sits in the middle here, nothing is left to add, and the
    // address keeps its trailing &.
    EXPECT_EQ(request.query.getUrl(),
              "http://h/wms?SERVICE=WMS&REQUEST=GetFeatureInfo&VERSION=1.1.0&LAYERS=admin%2Cplaces&"
              "QUERY_LAYERS=admin%2Cplaces&INFO_FORMAT=application%2Fvnd.ogc.gml&EXCEPTIONS=text%2Fplain&"
              "SRS=EPSG%3A900913&STYLES=&FORMAT=png&BBOX=13500000%2C2860000%2C13520000.5%2C2890000&WIDTH=480&"
              "HEIGHT=800&X=12&Y=50&");
    EXPECT_EQ(request.query.getUrl(), request.query.getUrl()) << "nothing pending: every read gives the same address";
}

// A loopback WMS that answers GetFeatureInfo with what the test scripts, and the GetMap twin's
// family on its own queue and channel.
class GetFeatureInfoServerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // httplib calls this on a thread of its own, hence the lock. req.target is the undecoded
        // path and query, so the percent-encoding can be checked as sent.
        server_.server().Get("/wms", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            targets_.push_back(req.target);
            res.status = status_;
            res.set_content(body_, contentType_);
        });
        DebugSignal::addListener(this, &GetFeatureInfoServerTest::onMessage);
    }
    void TearDown() override {
        // The channel outlives the fixture, so a listener left behind would be called on a
        // destroyed object.
        DebugSignal::removeListener(this, &GetFeatureInfoServerTest::onMessage);
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) { messages_.push_back(kind + " " + text); }
    // The scripted reply stays in force until the next call, so set it before sending.
    void answer(int status, std::string body, std::string contentType) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        contentType_ = std::move(contentType);
    }
    // Sends the request and waits for its outcome: "loaded <reply>" or "failed".
    std::string outcomeOf(GetFeatureInfo& request) {
        std::string outcome;
        // A missing response reads "loaded ?", which keeps it apart from an empty body, "loaded ".
        request.onLoaded.add([&](Protocol& p) { outcome = "loaded " + p.getResponse().value_or("?"); });
        request.onFailed.add([&](Protocol&) { outcome = "failed"; });
        request.startQuery();
        // Virtual time lets the scheduled work run; the reply itself comes over a real socket, so
        // events are pumped afterwards. If none arrives, the expectation fails and the empty
        // outcome matches no row.
        scheduler_.advance(100);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return !outcome.empty(); }));
        return outcome;
    }

    // Guards targets_ and the scripted status_, body_ and contentType_, which the handler shares
    // with the test.
    std::mutex mutex_;
    std::vector<std::string> targets_;
    int status_ = 200;
    std::string body_;
    std::string contentType_ = "text/plain";
    std::vector<std::string> messages_;
    // Declared last so that it is destroyed first, before the mutex and strings its handler uses.
    test::LoopbackServer server_;
};

TEST_F(GetFeatureInfoServerTest, RepliesAreKeptAsTheyCameAndOnlyTransportFailuresFail) {
    const std::string exception =
        "<?xml version='1.0' encoding=\"UTF-8\"?>\n<ServiceExceptionReport version=\"1.1.0\">"
        "<ServiceException code=\"LayerNotDefined\">no such layer</ServiceException></ServiceExceptionReport>";
    struct Row {
        const char* name;
        int status;
        std::string body;
        const char* contentType;
        std::string outcome;
    };
    // The HTTP status decides, not the content: an error report sent with 200 is loaded word for
    // word, while 500 fails and its body is dropped.
    const Row rows[] = {
        {"exception report (HTTP 200)", 200, exception, "application/vnd.ogc.se_xml", "loaded " + exception},
        {"plain-text error", 200, "msWMSFeatureInfo(): no layer", "text/plain", "loaded msWMSFeatureInfo(): no layer"},
        {"empty body", 200, "", "application/vnd.ogc.gml", "loaded "},
        {"HTML error page (HTTP 200)", 200, "<html><body>Oops</body></html>", "text/html",
         "loaded <html><body>Oops</body></html>"},
        {"server error", 500, "boom", "text/plain", "failed"},
    };
    for (const Row& row : rows) {
        answer(row.status, row.body, row.contentType);
        GetFeatureInfo request(server_.url("/wms"), "admin", "EPSG:900913", 0, 0, 10, 20, 480, 800, 12, 50);
        EXPECT_EQ(outcomeOf(request), row.outcome) << row.name;
    }
    // One target per row also shows that the failed request was not sent again. It must be an
    // ASSERT, since targets_[0] is read next.
    ASSERT_EQ(targets_.size(), std::size(rows));
    EXPECT_EQ(targets_[0],
              "/wms?SERVICE=WMS&REQUEST=GetFeatureInfo&VERSION=1.1.0&LAYERS=admin&QUERY_LAYERS=admin&"
              "INFO_FORMAT=application%2Fvnd.ogc.gml&EXCEPTIONS=text%2Fplain&SRS=EPSG%3A900913&STYLES=&FORMAT=png&"
              "BBOX=0%2C0%2C10%2C20&WIDTH=480&HEIGHT=800&X=12&Y=50&");
    EXPECT_EQ(messages_.front(), "Protocol " + server_.url(targets_[0]));
}

TEST_F(GetFeatureInfoServerTest, TheTileTwinIsOfTheSecondFamily) {
    // GetMap objects only compose addresses; sent, the 1.1.0 one waits in the time-sliced queue
    // and is announced on the second channel.
    std::vector<std::string> second;
    const ListenerKey key = DebugSignal2::addListener(
        [&](const std::string& kind, const std::string& text) { second.push_back(kind + " " + text); });
    GetMap2 getMap2(server_.url("/wms"), "admin", "jpg", "EPSG:3826", 256);
    // The box is set by hand, unencoded, because getTileUrl is not called here.
    getMap2.query.setParameter("BBOX", "0,0,1,1");
    getMap2.startQuery();
    // Removed before the assertions: a failing ASSERT returns at once and would leave the channel
    // holding a reference to the dead vector. Virtual time has not been advanced, so the
    // announcement must come from within startQuery.
    DebugSignal2::removeListener(key);
    ASSERT_EQ(second.size(), 1u);
    // Ten characters take in the space, so a longer kind beginning with "Protocol2" would not
    // pass.
    EXPECT_EQ(second[0].substr(0, 10), "Protocol2 ");
    EXPECT_NE(second[0].find("VERSION=1.1.0"), std::string::npos);
    // The fixture listens on the first channel, which must stay silent.
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace vqmap

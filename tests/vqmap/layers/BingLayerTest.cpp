/*
 * Drives a Bing layer against a loopback metadata service and follows it from blank tiles to a
 * usable address template, or to giving up. Two clocks are at work: the scheduler's virtual time
 * releases queued tries and retry pauses, while the HTTP reply arrives in real time through the
 * event loop. The service records requests, and the fixture records debug messages, so a test can
 * compare what was sent with what was announced. The service host is a process-wide setting and
 * must be set before a layer is made.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/bing/BingAerialLayer.hpp"
#include "vqmap/layers/bing/BingHybridLayer.hpp"
#include "vqmap/layers/bing/BingLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

// In metres of Web Mercator, x then y.
const Coord kTaipei101{13532498.238538906, 2879921.3364134445};
constexpr const char* kKey = "AkSecret-Key_0123";

// Bytes are kept as they are. A file that cannot be opened gives an empty string rather than an
// error.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(VQMAP_FIXTURES) + "/layers/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A loopback metadata service: the n-th request gets the n-th scripted answer ("ok" the
// fixture, "500" a server error, "empty" a well-formed reply without imagery metadata); once
// the script is used up, every answer is the last one.
class MetadataService {
public:
    explicit MetadataService(std::vector<std::string> script) : script_(std::move(script)) {
        server_.server().Get(
            R"(/REST/v1/Imagery/Metadata/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                std::string answer;
                {
                    // The handler runs on the server's side while the test reads requests_, so
                    // both take the lock.
                    std::lock_guard lock(mutex_);
                    // The number of earlier requests picks the answer, so it is read before this
                    // request is added. With three answers, requests 1 to 4 get entries 0, 1, 2
                    // and 2. The script must not be empty, as size() - 1 would wrap round.
                    answer = script_[std::min(requests_.size(), script_.size() - 1)];
                    // Rebuilt from the parsed parameters in a fixed order, so tests do not depend
                    // on the order in the address.
                    requests_.push_back(req.matches[1].str() + "?key=" + req.get_param_value("key") + "&o=" +
                                        req.get_param_value("o") + "&uriScheme=" + req.get_param_value("uriScheme"));
                }
                if (answer == "500") {
                    res.status = 500;
                } else if (answer == "empty") {
                    res.set_content("<Response><StatusCode>200</StatusCode><ResourceSets/></Response>", "text/xml");
                } else {
                    res.set_content(fixture_, "text/xml; charset=utf-8");
                }
            });
    }
    std::string host() const { return server_.url(""); }
    std::vector<std::string> requests() {
        // Returns a copy made under the lock, which stays valid while further requests come in.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::string fixture_ = readFixture("bing-imagery-metadata-road.xml");
    std::vector<std::string> script_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    // Declared last, so it is destroyed first, before the members its handler uses.
    test::LoopbackServer server_;
};

class BingLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // Kept because makeView and one test replace the process-wide hosts; TearDown puts these
        // back for later tests.
        savedHosts_ = TileServiceHosts::current();
        DebugSignal::addListener(this, &BingLayerTest::onMessage);
    }
    void TearDown() override {
        // The map and its layers go first, while the listener and virtual scheduler still exist.
        // The listener must then be removed, or the static signal would keep calling a destroyed
        // fixture.
        root_.reset();
        DebugSignal::removeListener(this, &BingLayerTest::onMessage);
        TileServiceHosts::setCurrent(savedHosts_);
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) { messages_.push_back(kind + " " + text); }

    // A 480 x 800 view over Taipei at level 16 with a Bing road layer asking the service.
    std::shared_ptr<BingLayer> makeView(MetadataService& service, const std::string& key = kKey) {
        TileServiceHosts hosts = savedHosts_;
        // Only the metadata host changes, and it is set before the layer is built, so its first
        // try goes to the loopback service.
        hosts.bingMetadata = service.host();
        TileServiceHosts::setCurrent(hosts);
        space_ = std::make_shared<Space>(Settings::googleSettings());
        root_ = std::make_shared<LayerManager>(space_);
        // Size and centre are set before the layer is added, so it has cells to fill from the
        // start.
        root_->setScreen(480, 800);
        root_->setCenter(kTaipei101, 16);
        OptionRecord options{{"key", key}};
        return root_->add(std::make_shared<BingRoadLayer>("bing", &options));
    }
    // One queue tick for the queued try, then the event loop until the layer has its answer.
    bool answerTry(BingLayer& layer, std::size_t tries) {
        scheduler_.advance(100);
        // Waits for both: the count alone would already match while the request is under way, and
        // the state alone could still be that of the try before.
        return test::pumpEventsUntil([&] {
            return layer.getMetadataTries() == static_cast<std::int32_t>(tries) &&
                   layer.getMetadataState() != BingLayer::MetadataState::Asking;
        });
    }
    std::vector<std::string> tileMessages() const {
        std::vector<std::string> out;
        for (const std::string& m : messages_) {
            // The prefix is ten characters long. A blank tile's message has nothing after it and
            // so yields an empty string, which the tests count.
            if (m.rfind("TileLayer ", 0) == 0) out.push_back(m.substr(10));
        }
        return out;
    }

    TileServiceHosts savedHosts_;
    std::shared_ptr<Space> space_;
    std::shared_ptr<LayerManager> root_;
    std::vector<std::string> messages_;
};

TEST_F(BingLayerTest, MetadataGivesTheTemplateAndEveryCellInViewIsAskedForAgain) {
    MetadataService service({"ok"});
    auto layer = makeView(service);
    const std::size_t cellsInView = layer->getActive().numTiles();
    // More than four cells make the four sub-domains wrap round at least once in the loop below.
    ASSERT_GT(cellsInView, 4u);
    EXPECT_EQ(tileMessages(), std::vector<std::string>(cellsInView, "")) << "blank until the template arrives";

    ASSERT_TRUE(answerTry(*layer, 1));
    EXPECT_EQ(layer->getMetadataState(), BingLayer::MetadataState::Ready);
    EXPECT_EQ(layer->getSubDomains(), (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    EXPECT_EQ(layer->getBaseUrl(),
              "https://{subdomain}.ssl.ak.dynamic.tiles.virtualearth.net/comp/ch/{quadkey}?mkt={culture}&it=G,L&"
              "shading=hill&og=2505&n=z");
    EXPECT_EQ(layer->getActive().numTiles(), cellsInView) << "each cell's blank tile was replaced";

    const std::vector<std::string> tiles = tileMessages();
    // One blank message per cell, then one with an address, so the second half starts at index
    // cellsInView.
    ASSERT_EQ(tiles.size(), 2 * cellsInView);
    // Centre first: Taipei 101 lies in cell 54898, 28058 of level 16.
    const std::string centreQuadKey = BingLayer::getQuadKey(54898, 28058, 16);
    EXPECT_EQ(tiles[cellsInView], "https://t0.ssl.ak.dynamic.tiles.virtualearth.net/comp/ch/" + centreQuadKey +
                                      "?mkt=zh-tw&it=G,L&shading=hill&og=2505&n=z");
    // The fifth address goes back to t0, since 4 % 4 is 0.
    for (std::size_t i = cellsInView; i < tiles.size(); ++i) {
        const std::string expected = "https://t" + std::to_string((i - cellsInView) % 4) + ".";
        EXPECT_EQ(tiles[i].substr(0, expected.size()), expected) << "sub-domains in turn, tile " << i;
    }
}

TEST_F(BingLayerTest, KeyGoesToTheServiceButNeverOntoTheMessageChannel) {
    MetadataService service({"ok"});
    auto layer = makeView(service);
    ASSERT_TRUE(answerTry(*layer, 1));
    EXPECT_EQ(service.requests(), std::vector<std::string>{std::string("Road?key=") + kKey + "&o=xml&uriScheme=https"});
    const std::string announced =
        "Protocol " + service.host() + "/REST/v1/Imagery/Metadata/Road?key=***&o=xml&uriScheme=https";
    // The service got the real key just above; the announced address has *** in its place and
    // appears exactly once.
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), announced), 1);
    for (const std::string& m : messages_) EXPECT_EQ(m.find(kKey), std::string::npos) << m;
}

// A one-letter key used to turn every "t" of every announced address into "***".
TEST_F(BingLayerTest, AKeyThatOccursElsewhereInTheAddressesHidesOnlyItself) {
    MetadataService service({"ok"});
    // The letter also occurs in "https", "tiles" and the sub-domains, so hiding by plain text
    // search would show in the addresses.
    auto layer = makeView(service, "t");
    ASSERT_TRUE(answerTry(*layer, 1));
    EXPECT_EQ(service.requests(), std::vector<std::string>{"Road?key=t&o=xml&uriScheme=https"});
    const std::string announced =
        "Protocol " + service.host() + "/REST/v1/Imagery/Metadata/Road?key=***&o=xml&uriScheme=https";
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), announced), 1);
    const std::vector<std::string> tiles = tileMessages();
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles.back().rfind("https://t", 0), 0u) << tiles.back();
    for (const std::string& tile : tiles) EXPECT_EQ(tile.find("***"), std::string::npos) << tile;
}

TEST_F(BingLayerTest, FailedOrUnusableRepliesAreAskedAgainAfterGrowingPauses) {
    MetadataService service({"500", "empty", "ok"});
    auto layer = makeView(service);
    ASSERT_TRUE(answerTry(*layer, 1));
    EXPECT_EQ(layer->getMetadataState(), BingLayer::MetadataState::Waiting);
    // One millisecond short of the first pause of 1000 ms nothing is asked; the next millisecond
    // ends the pause, and answerTry then runs the queue. The second pause is checked in the same
    // way at 2000 ms.
    scheduler_.advance(999);
    EXPECT_EQ(layer->getMetadataTries(), 1);
    scheduler_.advance(1);
    ASSERT_TRUE(answerTry(*layer, 2));
    EXPECT_TRUE(layer->getBaseUrl().empty()) << "a reply without imagery metadata is no template";
    scheduler_.advance(1999);
    EXPECT_EQ(layer->getMetadataTries(), 2);
    scheduler_.advance(1);
    ASSERT_TRUE(answerTry(*layer, 3));
    EXPECT_FALSE(layer->getBaseUrl().empty());
    EXPECT_EQ(layer->getActive().getTileAt(0)->getRequestedUrl(), "") << "its load waits for the queue";
}

TEST_F(BingLayerTest, TriesAreBoundedAndTheLayerStaysBlankAfterwards) {
    MetadataService service({"500"});
    auto layer = makeView(service);
    ASSERT_TRUE(answerTry(*layer, 1));
    // The pause doubles after each failure. Four pauses follow the first try, which makes five
    // requests in all.
    for (double pause : {1000, 2000, 4000, 8000}) {
        const std::size_t next = static_cast<std::size_t>(layer->getMetadataTries()) + 1;
        scheduler_.advance(pause);
        ASSERT_TRUE(answerTry(*layer, next)) << "after " << pause << " ms";
    }
    EXPECT_EQ(layer->getMetadataTries(), BingLayer::MAX_METADATA_TRIES);
    EXPECT_EQ(layer->getMetadataState(), BingLayer::MetadataState::GaveUp);
    // A minute is well past any earlier pause, so a further try would have shown up.
    scheduler_.advance(60000);
    EXPECT_EQ(service.requests().size(), 5u);
    EXPECT_TRUE(layer->getBaseUrl().empty());
}

TEST_F(BingLayerTest, LayerRemovedWhileWaitingForItsRetryAsksNoMore) {
    MetadataService service({"500"});
    auto layer = makeView(service);
    ASSERT_TRUE(answerTry(*layer, 1));
    root_->remove(layer);  // the application may still hold the layer
    // Ten seconds cover the 1000 ms pause many times over. The test's own pointer keeps the layer
    // alive, so it is the removal that ends the retries, not destruction.
    scheduler_.advance(10000);
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(layer->getMetadataState(), BingLayer::MetadataState::GaveUp);
}

TEST_F(BingLayerTest, EachSubclassAsksForItsImagerySet) {
    MetadataService service({"ok"});
    TileServiceHosts hosts = savedHosts_;
    hosts.bingMetadata = service.host();
    TileServiceHosts::setCurrent(hosts);
    // These layers belong to no map and have no options, yet they ask for metadata. Declared after
    // the service, they are destroyed before it.
    BingRoadLayer road("r", nullptr);
    BingAerialLayer aerial("a", nullptr);
    BingHybridLayer hybrid("h", nullptr);
    ASSERT_TRUE(answerTry(hybrid, 1));
    // One queue tick served all three layers, but their replies may come in any order, so the
    // other two are waited for as well.
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        return road.getMetadataState() == BingLayer::MetadataState::Ready &&
               aerial.getMetadataState() == BingLayer::MetadataState::Ready;
    }));
    std::set<std::string> sets;
    // The part before the question mark is the imagery set from the request path. A set is used
    // because the order of arrival is not fixed.
    for (const std::string& request : service.requests()) sets.insert(request.substr(0, request.find('?')));
    EXPECT_EQ(sets, (std::set<std::string>{"Road", "Aerial", "AerialWithLabels"}));
}

}  // namespace
}  // namespace vqmap

/*
 * Drives the place search of the map screen from key press to result, against a geocoder played by
 * a loopback HTTP server. A test chooses the server's answer, enters text in the search field and
 * runs the event loop until the search ends, then looks at the map centre, the pin, the pop-up,
 * the source label and the recorded requests. The server handler and the test share the answer and
 * the request list, with a mutex between them. When the service gives no usable answer, the
 * offline place names are expected to take over. Each test runs over the raster and the vector
 * base map.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ScreenFixture.hpp"
#include "WidgetInput.hpp"
#include "lorvane/customs/PopUp.hpp"
#include "lorvane/customs/SuggestionList.hpp"
#include "lorvane/utils/Geocoder.hpp"
#include "lorvane/utils/PlaceSearch.hpp"
#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace lorvane::test {
namespace {

// The characters / + = have a meaning in a query string, so the key reaches the server intact only
// if it is percent-encoded. TearDown() searches the messages for the leading "s3cret", which
// encoding leaves as it is.
constexpr const char* kKey = "s3cret-K3y/+=";
constexpr double kNear = 1e-9;

// An empty lng leaves out the whole result element, as for a status that comes without a place.
std::string reply(const std::string& status, const std::string& lng, const std::string& lat) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>" + status + "</status>\n";
    if (!lng.empty()) {
        xml +=
            " <result>\n  <formatted_address>Found Place</formatted_address>\n  <geometry>\n   <location>\n    <lat>" +
            lat + "</lat>\n    <lng>" + lng + "</lng>\n   </location>\n  </geometry>\n </result>\n";
    }
    return xml + "</GeocodeResponse>\n";
}

// The map screen with the geocoder of a loopback server; the server answers with `answer`.
class GeocoderSearchTest : public ScreenFixture, public ::testing::WithParamInterface<BaseMap> {
protected:
    BaseMap baseMap() const override { return GetParam(); }
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    void SetUp() override {
        ScreenFixture::SetUp();
        server_.server().Get(Geocoder::kPath, [this](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            {
                // The handler runs on a server thread while a test may be changing the answer. It
                // copies the answer under the lock and calls it after the lock is released;
                // otherwise an answer parked at the gate would hold up the next request and
                // answerWith().
                const std::lock_guard lock(mutex_);
                requests_.push_back(request);
                answer = answer_;
            }
            answer(request, response);
            // Counted once the answer has been run, so a parked request is not yet included. The
            // late-reply test waits on this.
            ++served_;
        });
        // The listener captures this fixture, so TearDown() has to remove it under the same key
        // before the fixture is gone.
        vqmap::DebugSignal::addListener(
            vqmap::ListenerKey(this, 0),
            [this](const std::string& kind, const std::string& text) { messages_.push_back(kind + " " + text); });
    }
    void TearDown() override {
        vqmap::DebugSignal::removeListener(vqmap::ListenerKey(this, 0));
        // The key went to the server and nowhere else.
        for (const std::string& line : diagnostics_) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        for (const std::string& line : messages_) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        ScreenFixture::TearDown();
    }
    void answerWith(Answer answer) {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void answerXml(const std::string& xml) {
        // The text is captured by value, because the handler runs after this call has returned.
        answerWith(
            [xml](const httplib::Request&, httplib::Response& r) { r.set_content(xml, "text/xml; charset=UTF-8"); });
    }
    void openWithGeocoder(const std::string& service) {
        // The settings go to disk before open(), so that the app finds the service and the key as
        // it starts.
        folders_.writeSettings(AppFolders::settingsWith("<geocoder>" + service + "</geocoder><geocoderKey>" +
                                                        std::string(kKey) + "</geocoderKey>"));
        open();
    }
    void openWithGeocoder() { openWithGeocoder(server_.url("")); }
    // Enter in the search field, then the event loop until the answer is in.
    void search(const std::string& text) {
        view_->searchBar->setText(QString::fromStdString(text));
        pressEnter(view_->searchBar);
        // The answer comes in through the event loop, so waiting without pumping would never end
        // the search. A failed ASSERT here leaves only this helper; the calling test still runs on
        // to its own checks.
        ASSERT_TRUE(vqmap::test::pumpEventsUntil([this] { return !view_->placeSearch().isSearching(); }));
    }
    std::string label() const { return view_->sourceLabel->text().toStdString(); }

    vqmap::test::LoopbackServer server_;
    std::mutex mutex_;
    Answer answer_;
    std::vector<httplib::Request> requests_;
    // Atomic because server threads add to it while the test thread polls it without the mutex.
    std::atomic<int> served_{0};
    std::vector<std::string> messages_;
};

TEST_P(GeocoderSearchTest, AResultInsideTheCityCentresThereWithThePin) {
    openWithGeocoder();
    answerXml(reply("OK", "121.5644722", "25.0339639"));
    // Sent unencoded, the "&" would cut the address short and "sensor=false" would arrive as a
    // second sensor parameter. The checks on the request below would catch both.
    search("信義路五段7號 & sensor=false");
    EXPECT_NEAR(centre().x, 121.5644722, kNear);
    EXPECT_NEAR(centre().y, 25.0339639, kNear);
    EXPECT_EQ(map().getCurrentLevel(), 16);
    EXPECT_TRUE(showsIcon("Locate", "/assets/locationPin_160.png"));
    EXPECT_EQ(label(), "線上地理編碼 Geocoder: Found Place");
    EXPECT_EQ(openPopUps(), 0);
    // The request: the city and the text as one value, one sensor, the key.
    ASSERT_EQ(requests_.size(), 1u);
    const httplib::Request& request = requests_[0];
    EXPECT_EQ(request.get_param_value("address"), "台北市信義路五段7號 & sensor=false");
    EXPECT_EQ(request.get_param_value_count("sensor"), 1u);
    EXPECT_EQ(request.get_param_value("sensor"), "true");
    EXPECT_EQ(request.get_param_value("key"), kKey);
}

TEST_P(GeocoderSearchTest, AResultOutsideTheCityOpensThePopUpAndStays) {
    openWithGeocoder();
    const vqmap::Coord before = centre();
    // The old centre is kept because a refused place must not move the map, even though the
    // service answered OK.
    answerXml(reply("OK", "121.74094", "25.13089"));
    search("基隆");
    EXPECT_EQ(openPopUps(), 1);
    EXPECT_NEAR(centre().x, before.x, kNear);
    EXPECT_EQ(remark("Locate"), nullptr);
}

TEST_P(GeocoderSearchTest, TheAnswerReplacesTheSuggestionsAndNamesARefusedPlace) {
    openWithGeocoder();
    type(view_->searchBar, "Ban");
    // "Ban" matches an offline name, so a suggestion is on show when Enter is pressed. That makes
    // it visible whether Enter takes the suggestion or asks the service.
    ASSERT_EQ(view_->suggestionList->rows(), std::vector<std::string>{"板橋區 Banqiao"});
    answerXml(reply("OK", "121.74094", "25.13089"));
    pressEnter(view_->searchBar);
    ASSERT_TRUE(vqmap::test::pumpEventsUntil([this] { return !view_->placeSearch().isSearching(); }));
    ASSERT_EQ(requests_.size(), 1u) << "Enter asks the geocoder, not the suggestion";
    EXPECT_EQ(requests_[0].get_param_value("address"), "台北市Ban");
    // The geocoder's formatted address has taken the place of the offline suggestion, although the
    // place itself is refused.
    EXPECT_EQ(view_->suggestionList->rows(), std::vector<std::string>{"Found Place"});
    const auto* popUp = window_->findChild<PopUp*>(PopUp::kObjectName);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->msg_txt->text().toStdString(), std::string(MapView::kOutOfArea) + "\nFound Place");
}

TEST_P(GeocoderSearchTest, AResultOnTheEdgeDoesNothing) {
    openWithGeocoder();
    const vqmap::Coord before = centre();
    // The longitude lies on the boundary itself, which counts neither as inside, where a pin would
    // be set, nor as outside, where the pop-up would open.
    answerXml(reply("OK", "121.436", "25.05"));
    search("west edge");
    EXPECT_EQ(openPopUps(), 0);
    EXPECT_NEAR(centre().x, before.x, kNear);
    EXPECT_EQ(remark("Locate"), nullptr);
}

TEST_P(GeocoderSearchTest, ZeroResultsChangeNothing) {
    openWithGeocoder();
    const vqmap::Coord before = centre();
    answerXml(reply("ZERO_RESULTS", "", ""));
    search("Taipei");  // the place names know it, but the service answered
    EXPECT_NEAR(centre().x, before.x, kNear);
    EXPECT_EQ(remark("Locate"), nullptr);
    EXPECT_EQ(openPopUps(), 0);
    EXPECT_EQ(label(), "線上地理編碼 Geocoder: 找不到 no match");
}

// Whatever keeps the service from answering, the place names answer, and the screen says so.
TEST_P(GeocoderSearchTest, WithoutAnAnswerThePlaceNamesAnswer) {
    struct Row {
        const char* name;
        Answer answer;
    };
    // The rows cover a refusal in well-formed XML, an HTTP failure, bodies that are not the
    // expected XML, and silence. The JSON row says "OK" in its text, so a mere search for that
    // word would not be enough to reject it.
    const Row rows[] = {
        {"error status", [](const httplib::Request&,
                            httplib::Response& r) { r.set_content(reply("REQUEST_DENIED", "", ""), "text/xml"); }},
        {"HTTP error", [](const httplib::Request&, httplib::Response& r) { r.status = 503; }},
        {"garbage", [](const httplib::Request&, httplib::Response& r) { r.set_content("\x89PNG<<<&&", "text/xml"); }},
        {"an HTML page",
         [](const httplib::Request&, httplib::Response& r) {
             r.set_content("<html><head><title>Wi-Fi</title></head><body><p>Sign in</p></body></html>", "text/html");
         }},
        {"JSON", [](const httplib::Request&,
                    httplib::Response& r) { r.set_content("{\"status\":\"OK\",\"results\":[]}", "application/json"); }},
        {"no answer",
         [this](const httplib::Request&, httplib::Response& r) {
             // Parks the reply so that the 300 ms timeout set below runs out first. The result
             // that follows is a valid one at 121.5, 25.0, so using it would show as a wrong
             // centre.
             server_.waitAtGate();
             r.set_content(reply("OK", "121.5", "25.0"), "text/xml");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openWithGeocoder();
        // The timeout belongs to the geocoder of the screen just opened, so it is set again for
        // each row.
        view_->placeSearch().geocoder().setTimeout(300);
        answerWith(row.answer);
        search("Neihu");
        // The offline position of Neihu, which none of the answers above contains.
        EXPECT_NEAR(centre().x, 121.58809, kNear);
        EXPECT_NEAR(centre().y, 25.0815, kNear);
        EXPECT_EQ(label(), "離線地名 Offline place names: 內湖 Neihu (geocoder unreachable)");
        ASSERT_FALSE(diagnostics_.empty());
        EXPECT_NE(diagnostics_.back().find("using the place names"), std::string::npos) << diagnostics_.back();
        // The next row opens the app afresh with the same fixture, so the window and then the app
        // are dropped here.
        window_.reset();
        app_.reset();
    }
}

TEST_P(GeocoderSearchTest, AnUnreachableServiceLeavesThePlaceNames) {
    std::string gone;
    {
        // The server lives only inside this block. Afterwards its address is well formed, but the
        // server behind it is gone.
        const vqmap::test::LoopbackServer closed;
        gone = closed.url("");
    }
    openWithGeocoder(gone);
    search("板橋");
    EXPECT_NEAR(centre().x, 121.46719, kNear);
    EXPECT_NE(label().find("(geocoder unreachable)"), std::string::npos);
}

TEST_P(GeocoderSearchTest, ALateReplyToAnEarlierSearchIsDropped) {
    openWithGeocoder();
    // The address tells the two searches apart: the first is held at the gate, the second is
    // answered at once, and each gets its own longitude so that the centre shows whose reply was
    // used.
    answerWith([this](const httplib::Request& request, httplib::Response& r) {
        if (request.get_param_value("address") == "台北市first") {
            server_.waitAtGate();
            r.set_content(reply("OK", "121.60", "25.08"), "text/xml");
        } else {
            r.set_content(reply("OK", "121.50", "25.04"), "text/xml");
        }
    });
    view_->searchBar->setText("first");
    pressEnter(view_->searchBar);
    // The first request must already be waiting in the handler before the second search starts, or
    // there would be no late reply to drop. search() cannot be used for it, as it waits for the
    // search to end.
    ASSERT_TRUE(vqmap::test::pumpEventsUntil([this] { return server_.parkedCount() == 1; }));
    search("second");
    EXPECT_NEAR(centre().x, 121.50, kNear);
    server_.openGate();
    // Both handlers have now run to their end, so the first reply is on its way back to the app.
    ASSERT_TRUE(vqmap::test::pumpEventsUntil([this] { return served_ == 2; }));
    vqmap::test::pumpEventsUntil([] { return false; }, 100);  // time for a reply that should not come
    EXPECT_NEAR(centre().x, 121.50, kNear);
    // One pin, that of the second search; the dropped reply has added none.
    EXPECT_EQ(map().getRemarkLayer().getFeatures().size(), 1u);
}

TEST_P(GeocoderSearchTest, PlainHttpBeyondLoopbackIsRefused) {
    // The loopback server of the other tests also speaks plain HTTP, so it is the host that makes
    // the difference here. The geocoder counts as not configured, and the first diagnostic says
    // so.
    openWithGeocoder("http://maps.googleapis.com");
    EXPECT_FALSE(view_->placeSearch().geocoder().isConfigured());
    ASSERT_FALSE(diagnostics_.empty());
    EXPECT_NE(diagnostics_[0].find("search uses the place names"), std::string::npos);
    search("Taipei");
    EXPECT_TRUE(requests_.empty());
    // The label lacks "(geocoder unreachable)", because with no geocoder configured the place
    // names are the normal source and not a fallback.
    EXPECT_EQ(label(), "離線地名 Offline place names: 台北市 Taipei");
}

INSTANTIATE_TEST_SUITE_P(BaseMaps, GeocoderSearchTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector),
                         baseMapName);

}  // namespace
}  // namespace lorvane::test

// The WMS and Fusion point queries in the query sequence (PickPoint, query, AddFeatures) against
// loopback servers: canned WMS replies for the faults a real server does not produce (the real
// MapServer is in QueryMapServerTest.cpp), a Fusion query service speaking the documented reply
// format (the public service is gone), and replies held back until the sequence was cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "QueryFixture.hpp"
#include "support/LoopbackServer.hpp"
#include "vqmap/commands/query/QueryFusionByPoint.hpp"
#include "vqmap/commands/query/QueryWmsByPoint.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/protocols/Protocol.hpp"
#include "vqmap/protocols/google/FusionDescribe.hpp"
#include "vqmap/protocols/google/FusionHosts.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/utils/DevLog.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {
namespace {

const Point kTap{240, 400};  // the view's centre

// Two rows, each a point of Taipei; the reply lists them in this order.
const std::string kRows =
    "name,geometry\n"
    "Taipei 101,\"<Point><coordinates>121.5645,25.0339</coordinates></Point>\"\n"
    "Longshan Temple,\"<Point><coordinates>121.4999,25.0372</coordinates></Point>\"\n";

// A well-formed reply with one named point in Web Mercator metres. "held" serves it whole;
// "cutoff" serves its first half, which ends with the root element still open.
const std::string kGml =
    "<msGMLOutput xmlns:gml='http://www.opengis.net/gml'><places_layer><gml:featureMember><msGeometry><gml:Point>"
    "<gml:coordinates>13528255.852745,2882263.258327</gml:coordinates></gml:Point></msGeometry><name>Taipei</name>"
    "</gml:featureMember></places_layer></msGMLOutput>";

// Puts both services on one loopback server. Handlers run on the server's own threads while the
// test body drives the map, so what the two sides share is either atomic or guarded by the mutex.
class QueryServiceTest : public test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The hosts are a process-wide setting: keep the current ones for TearDown, and redirect
        // before any Fusion layer exists, so that its description already goes to the loopback
        // server.
        saved_ = FusionHosts::current();
        FusionHosts hosts;
        hosts.query = server_.url("");
        FusionHosts::setCurrent(hosts);
        // The parameter arrives percent-decoded, so fusion() compares plain SQL text with ordinary
        // spaces.
        server_.server().Get("/fusiontables/api/query", [this](const httplib::Request& req, httplib::Response& res) {
            fusion(req.get_param_value("sql"), res);
        });
        server_.server().Get("/wms", [this](const httplib::Request& req, httplib::Response& res) {
            wms(req.get_param_value("LAYERS"), res);
        });
        DevLog::onLine().add(this, &QueryServiceTest::onLine);
    }
    // The order matters: quiet() still needs the map, the event loop and the redirected hosts, and
    // the listener must go before this object does.
    void TearDown() override {
        quiet();
        DevLog::onLine().remove(this, &QueryServiceTest::onLine);
        FusionHosts::setCurrent(saved_);
        QueryFixture::TearDown();
    }

    // Tables 123 and 321 have a location column "geometry", 789 none; any other statement is a
    // server error. Selects of 123 wait at the gate when holdReplies_ is set.
    void fusion(const std::string& sql, httplib::Response& res) {
        const std::string header = "column id,name,type\n";
        if (sql == "DESCRIBE 123" || sql == "DESCRIBE 321") {
            res.set_content(header + "col0,name,string\ncol1,geometry,location\n", "text/csv");
        } else if (sql == "DESCRIBE 789") {
            res.set_content(header + "col0,name,string\n", "text/csv");
        } else if (sql.rfind("SELECT * FROM 123 WHERE ", 0) == 0) {
            {
                // The lock ends with this block, before the gate. Held across the wait, it would
                // block selects() in the test for as long as the reply is parked.
                std::lock_guard lock(mutex_);
                selects_.push_back(sql);
            }
            if (holdReplies_) server_.waitAtGate();
            res.set_content(kRows, "text/csv");
            // Counted once the reply is composed, not when the client has read it; LateReply
            // therefore also waits for its control request to load.
            ++answered_;
        } else {
            // Table 500 ends here too: its DESCRIBE matches no branch above, which gives the
            // refusal test its failed description.
            res.status = 500;
        }
    }
    // GetFeatureInfo replies by the layer asked for.
    void wms(const std::string& layers, httplib::Response& res) {
        if (layers == "held") {
            server_.waitAtGate();
            res.set_content(kGml, "application/vnd.ogc.gml");
            ++answered_;
        } else if (layers == "status500") {
            res.status = 500;
        } else if (layers == "empty") {
            res.set_content("", "application/vnd.ogc.gml");
        } else if (layers == "cutoff") {
            res.set_content(kGml.substr(0, kGml.size() / 2), "application/vnd.ogc.gml");
        } else if (layers == "html") {
            // Sent with status 200, so the reply has to fail in the parser: the unclosed br makes
            // the page malformed as XML.
            res.set_content("<html><body><h1>Server error</h1><p>Try again<br></body></html>", "text/html");
        } else if (layers == "plain") {
            res.set_content("msWMSFeatureInfo(): WMS server error. Invalid layer.", "text/plain");
        }
    }
    void onLine(const std::string& line) { lines_.push_back(line); }
    // Returns a copy taken under the lock, so the caller can read it while handlers go on
    // recording.
    std::vector<std::string> selects() {
        std::lock_guard lock(mutex_);
        return selects_;
    }

    // A Fusion layer of the table on the map, its description heard; that of 321 is sent with the
    // next queue tick but not heard until the event loop runs (virtual time does not run it).
    std::shared_ptr<GoogleFusionLayer> fusionLayer(const std::string& tableId) {
        OptionRecord options{{"tableId", tableId}};
        std::shared_ptr<GoogleFusionLayer> layer =
            map_->addLayer(std::make_shared<test::Untiled<GoogleFusionLayer>>("fusion", &options));
        // Remembered so that quiet() can wait for this description, above all that of 321, which
        // is not waited for here.
        fusionLayers_.push_back(layer);
        if (tableId != "321") {
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // this function must return the layer.
            EXPECT_TRUE(waitFor([&] { return described(*layer); }));
        }
        return layer;
    }
    // True once nothing more is awaited: the layer has no description, a response is in, or no
    // listener is left on onFailed. The last case is what ends the wait for a description that
    // fails.
    static bool described(const GoogleFusionLayer& layer) {
        const FusionDescribe* describe = layer.getDescribe();
        return !describe || describe->getResponse() || describe->onFailed.getNumListeners() == 0;
    }
    // The layer name picks the canned reply, since wms() branches on the LAYERS parameter.
    std::shared_ptr<WmsLayer> wmsLayer(const std::string& layers) {
        OptionRecord options{{"url", server_.url("/wms")}, {"layers", layers}};
        return map_->addLayer(std::make_shared<test::Untiled<WmsLayer>>("wms", &options));
    }
    // Lets the descriptions still under way arrive: one abandoned with its map leaves Qt a
    // connection to the server open, which the server's stop then waits out.
    void quiet() {
        // With no Fusion layers the condition holds at once, so WMS tests and a second call from
        // TearDown cost no waiting.
        EXPECT_TRUE(waitFor([this] {
            for (const auto& layer : fusionLayers_) {
                if (!described(*layer)) return false;
            }
            return true;
        }));
        // Forget the finished layers, so that the next row waits just for its own.
        fusionLayers_.clear();
    }

    FusionHosts saved_;
    test::LoopbackServer server_;
    // Guards selects_, which handlers append to and the test reads.
    std::mutex mutex_;
    std::vector<std::string> selects_;
    std::atomic<bool> holdReplies_ = false;
    // Replies composed for selects of table 123 and for the WMS layer "held"; descriptions and the
    // canned faults are not counted.
    std::atomic<int> answered_ = 0;
    std::vector<std::string> lines_;
    std::vector<std::shared_ptr<GoogleFusionLayer>> fusionLayers_;
};

TEST_F(QueryServiceTest, FusionTapSelectsTheLastRowAndTheContextKeepsItsMapCoordinate) {
    startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
    const auto layer = fusionLayer("123");
    const auto group = runSequence(std::make_shared<QueryFusionByPoint>(layer));
    tick();
    tap(kTap);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(outcomes_, std::vector<std::string>{"success"});
    EXPECT_EQ(selection(), std::vector<std::string>{"Longshan Temple"}) << "the rows come last first";
    const Coord tapped = at(kTap);
    EXPECT_EQ(group->getContext()->coord, tapped) << "later steps still read map units";
    // Both rows stay in the context although the selection shows one: the limit of 1 given to
    // AddFeatures applies to its layer.
    ASSERT_EQ(group->getContext()->features.size(), 2u);
    // 121.4999 degrees x pi / 180 x 6378137 m.
    EXPECT_NEAR(select_->getFeatures()[0]->getGeometry()->getCentroid().x, 13525307.0, 0.1) << "in the map's code";

    // Converts a copy, leaving the tapped coordinate in map units for the comparison above to stay
    // meaningful.
    Coord degrees = tapped;
    ProjHx::transformCoord(ProjHx::GOOGLE, ProjHx::WGS84, degrees);
    ASSERT_EQ(selects().size(), 1u);
    // LATLNG takes latitude first, hence y before x. The numbers are written with formatNumber
    // because the search is for the exact text.
    const std::string circle = "CIRCLE(LATLNG(" + formatNumber(degrees.y) + ", " + formatNumber(degrees.x) + "), ";
    EXPECT_NE(selects()[0].find(circle), std::string::npos) << selects()[0];
}

TEST_F(QueryServiceTest, ARefusedFusionSelectFailsTheSequenceSendingNothing) {
    struct Row {
        const char* name;
        const char* tableId;
        const char* why;  // in the DevLog line
    };
    const Row rows[] = {
        {"the description has not been heard yet", "321", "the table's description has not arrived"},
        {"the table has no location column", "789", "the table has no location column"},
        {"the description failed", "500", "the table's description failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
        outcomes_.clear();
        // Cleared before the layer is made, so the single line expected below also shows that a
        // failing description logs nothing here itself.
        lines_.clear();
        runSequence(std::make_shared<QueryFusionByPoint>(fusionLayer(row.tableId)));
        tick();
        // No waiting for sockets afterwards: the refusal must come within the tap itself. Running
        // the event loop here could also let the description of 321 arrive and spoil that row.
        EXPECT_NO_THROW(tap(kTap));
        EXPECT_EQ(outcomes_, std::vector<std::string>{"error"});
        EXPECT_EQ(selection(), std::vector<std::string>{"old"});
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0].rfind("QueryFusionByPoint: Fusion layer fusion: point query refused: ", 0), 0u)
            << lines_[0];
        EXPECT_NE(lines_[0].find(row.why), std::string::npos) << lines_[0];
        // Hear the description of 321 before its map leaves the stage.
        quiet();
        stage_->removeChild(map_.get());
    }
    EXPECT_TRUE(selects().empty());
}

TEST_F(QueryServiceTest, WmsRepliesThatAreNotXmlFailTheSequenceAndKeepTheSelection) {
    struct Row {
        const char* name;
        const char* layers;  // which canned reply
        const char* why;     // the DevLog line
    };
    const Row rows[] = {
        {"HTTP 500", "status500", "QueryWmsByPoint: the request failed: HTTP 500"},
        {"an empty body", "empty", "QueryWmsByPoint: the reply cannot be read: GML not read: XML parse error"},
        {"cut-off GML", "cutoff", "QueryWmsByPoint: the reply cannot be read: GML not read: XML parse error"},
        {"an HTML error page with status 200", "html",
         "QueryWmsByPoint: the reply cannot be read: GML not read: XML parse error"},
        {"plain text, as EXCEPTIONS=text/plain asks", "plain",
         "QueryWmsByPoint: the reply cannot be read: GML not read: XML parse error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
        // Without this, waitForEnd() would see the previous row's "error" and return before the
        // new reply had come.
        outcomes_.clear();
        lines_.clear();
        const auto layer = wmsLayer(row.layers);
        const auto group = runSequence(std::make_shared<QueryWmsByPoint>(layer));
        tick();
        tap(kTap);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(outcomes_, std::vector<std::string>{"error"});
        EXPECT_EQ(selection(), std::vector<std::string>{"old"});
        EXPECT_TRUE(group->getContext()->features.empty());
        ASSERT_EQ(lines_.size(), 1u);
        // Compared as a prefix, so the parser may add its own detail after the fixed text.
        EXPECT_EQ(lines_[0].rfind(row.why, 0), 0u) << lines_[0];
        quiet();
        stage_->removeChild(map_.get());
    }
}

enum class Service { Wms, Fusion };

std::string nameOf(Service service) { return service == Service::Wms ? "Wms" : "Fusion"; }
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// Service.
void PrintTo(Service service, std::ostream* os) { *os << nameOf(service); }

class LateReply : public QueryServiceTest, public ::testing::WithParamInterface<Service> {};

// The query is cancelled while the server holds its reply; then the reply is let go, and a
// second request to the same server shows that it had time to arrive.
TEST_P(LateReply, AReplyAfterCancelChangesNothingAndTheSequenceGoesNoFurther) {
    // Affects Fusion selects alone; descriptions still pass, so fusionLayer() can finish. The WMS
    // case is held by its layer name instead.
    holdReplies_ = true;
    startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
    std::shared_ptr<AbstractServiceQuery> query;
    std::string control;
    if (GetParam() == Service::Wms) {
        auto layer = wmsLayer("held");
        query = std::make_shared<QueryWmsByPoint>(layer);
        // Asks for the same "held" layer, so the control request runs through the same handler and
        // raises answered_ as well.
        control = layer->createGetFeatureInfo(kTap, Coord{})->query.getUrl();
    } else {
        query = std::make_shared<QueryFusionByPoint>(fusionLayer("123"));
        // Decodes to "SELECT * FROM 123 WHERE " with its trailing space, just enough to match the
        // prefix fusion() looks for.
        control = server_.url("/fusiontables/api/query?sql=SELECT%20*%20FROM%20123%20WHERE%20");
    }
    const auto group = runSequence(query);
    tick();
    tap(kTap);
    // Cancel only after the handler is parked at the gate; earlier, the request might not have
    // reached the server and no late reply would be tested.
    ASSERT_TRUE(waitFor([&] { return server_.parkedCount() == 1; }));
    ASSERT_NE(query->getRequest(), nullptr);
    int managerEnds = 0;
    map_->getCommandManager().onDestroy.add([&](Command&) { ++managerEnds; });
    map_->cancelCommand();
    EXPECT_EQ(outcomes_, std::vector<std::string>{"terminate"});
    EXPECT_EQ(query->getRequest(), nullptr) << "the load is abandoned";

    // Opened before the control request starts, since that request passes the same gate.
    server_.openGate();
    Protocol later(control);
    bool controlDone = false;
    later.onLoaded.add([&](Protocol&) { controlDone = true; });
    later.startQuery();
    // Two answers: the reply to the cancelled query and the control's own. Waiting for both means
    // the late one was really composed.
    ASSERT_TRUE(waitFor([&] { return controlDone && answered_ == 2; }));
    // A few more queue ticks give any work the late reply might have scheduled a chance to show
    // itself before the checks.
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(outcomes_, std::vector<std::string>{"terminate"});
    EXPECT_EQ(managerEnds, 1);
    EXPECT_TRUE(group->getContext()->features.empty()) << "the context is as the pick left it";
    EXPECT_EQ(group->getContext()->coord, at(kTap));
    EXPECT_EQ(selection(), std::vector<std::string>{"old"});
    EXPECT_FALSE(map_->getCommandManager().getCommand());
}

INSTANTIATE_TEST_SUITE_P(Services, LateReply, ::testing::Values(Service::Wms, Service::Fusion),
                         [](const ::testing::TestParamInfo<Service>& row) { return nameOf(row.param); });

}  // namespace
}  // namespace vqmap

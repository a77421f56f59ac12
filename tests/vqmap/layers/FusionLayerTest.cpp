// The Fusion table layer against a loopback server speaking the query service's documented
// reply format (the public service is gone): its description, tiles and point queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/protocols/google/FusionDescribe.hpp"
#include "vqmap/protocols/google/FusionHosts.hpp"
#include "vqmap/protocols/google/FusionSelect.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {
namespace {

// First row of each description reply; the rows after it become the layer's columns.
const std::string kHeader = "column id,name,type\n";

// The message of the std::invalid_argument that f throws; empty when it throws none.
template <typename F>
std::string refusalOf(F f) {
    // Only std::invalid_argument is caught, so another exception type fails the test by itself.
    // With no exception the empty result makes the callers' searches for a reason fail, so a
    // missing refusal is noticed as well.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

// The n-th number (from 0) of the CIRCLE(LATLNG(lat, lon), r) of a statement: lat, lon, r.
double circleNumber(const std::string& sql, int n) {
    // Skips the 7 characters of "LATLNG(" to reach the latitude. The statement must contain that
    // text.
    std::size_t at = sql.find("LATLNG(") + 7;
    // Each step jumps past a separator and the character after it. In "25.0339, 121.5645), 30))"
    // the first step passes ", " and lands on 121.5645; the second passes ")," and lands on the
    // blank before 30, which strtod skips.
    for (int i = 0; i < n; ++i) at = sql.find_first_of(",)", at) + 2;
    return std::strtod(sql.c_str() + at, nullptr);
}

// Sends the Fusion queries to a local server that answers a few fixed statements and keeps a list
// of what it received. Throttled requests leave when the virtual clock is advanced, but replies
// travel over a real socket, so a test has to advance the scheduler first and then pump events
// until the outcome is there.
class FusionLayerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        saved_ = FusionHosts::current();
        FusionHosts hosts = saved_;
        // Only the query host is redirected. The other hosts keep their values, so tile addresses
        // are still checked against the usual ones.
        hosts.query = server_.url("");
        FusionHosts::setCurrent(hosts);
        // Registered before any test body runs, because a layer asks for its description as soon
        // as it is constructed.
        server_.server().Get("/fusiontables/api/query", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req.get_param_value("sql"), res);
        });
        DebugSignal::addListener(this, &FusionLayerTest::onMessage);
    }
    void TearDown() override {
        DebugSignal::removeListener(this, &FusionLayerTest::onMessage);
        // The hosts are shared by the whole process, so they are put back for the tests that
        // follow.
        FusionHosts::setCurrent(saved_);
        VirtualTimeFixture::TearDown();
    }
    // Tables: 123 with a location column "geometry", 456 whose location column's name holds a
    // double quote, 789 without a location column; any other statement is a server error.
    void answer(const std::string& sql, httplib::Response& res) {
        {
            // Requests are handled on the server's own threads while the test reads the list,
            // hence the lock. The inner block releases it before the reply is put together.
            std::lock_guard lock(mutex_);
            statements_.push_back(sql);
        }
        if (sql == "DESCRIBE 123") {
            res.set_content(kHeader + "col0,name,string\ncol1,geometry,location\n", "text/csv");
        } else if (sql == "DESCRIBE 456") {
            // CSV doubles a quote inside a quoted field, so this column's name reads geo"m.
            res.set_content(kHeader + "col0,\"geo\"\"m\",location\n", "text/csv");
        } else if (sql == "DESCRIBE 789") {
            res.set_content(kHeader + "col0,name,string\n", "text/csv");
        } else if (sql.rfind("SELECT * FROM 123 WHERE ", 0) == 0) {
            // The same row answers every query on table 123, whatever the circle. The geometry is
            // quoted because its coordinates contain a comma, and they are written longitude
            // first.
            res.set_content(
                "name,geometry\nTaipei 101,\"<Point><coordinates>121.5645,25.0339</coordinates></Point>\"\n",
                "text/csv");
        } else {
            // Tests use the table id "500" to land here and get a failed description.
            res.status = 500;
        }
    }
    void onMessage(const std::string& kind, const std::string& text) { messages_.push_back(kind + " " + text); }
    std::vector<std::string> statements() {
        // Returns a copy taken under the lock, so callers can inspect it while the server goes on.
        std::lock_guard lock(mutex_);
        return statements_;
    }
    // A Fusion layer of the table, joined to a space of the settings at the level, its
    // description answered (when it was sent).
    std::shared_ptr<GoogleFusionLayer> describedLayer(const std::string& tableId, const Settings& settings,
                                                      double level = 15) {
        OptionRecord options{{"tableId", tableId}};
        auto layer = std::make_shared<GoogleFusionLayer>("fusion", &options);
        space_ = std::make_shared<Space>(settings);
        space_->setScreen(256, 256);
        // Keeps the settings' own centre and changes only the level, which decides the size of a
        // pixel and so the query radius.
        space_->setCenter(space_->getCenter(), level);
        layer->initialize(space_);
        // Null when the table id was refused; then there is nothing to wait for.
        if (const FusionDescribe* describe = layer->getDescribe()) {
            scheduler_.advance(100);
            // A failure leaves no response behind, so it is recognised by the layer's listener
            // having gone from onFailed. Waiting for a response alone would not end early for a
            // failed description.
            test::pumpEventsUntil([&] { return describe->getResponse() || describe->onFailed.getNumListeners() == 0; });
        }
        return layer;
    }

    // Sends the query and waits for its outcome; the statement the server received.
    std::string sentStatement(FusionSelect& select) {
        // Both outcomes end the wait, so a server error does not look like a query that never
        // finished. The listeners refer to this local, so the wait must complete before the
        // function returns.
        bool done = false;
        select.onLoaded.add([&](Protocol&) { done = true; });
        select.onFailed.add([&](Protocol&) { done = true; });
        select.startQuery();
        scheduler_.advance(100);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return done; }));
        // The last statement is this query's because describedLayer has already waited for the
        // description.
        return statements().back();
    }

    FusionHosts saved_;
    std::shared_ptr<Space> space_;
    std::mutex mutex_;
    std::vector<std::string> statements_;
    std::vector<std::string> messages_;
    // Declared last and so destroyed first: its handler uses mutex_ and statements_, which have to
    // outlive it.
    test::LoopbackServer server_;
};

TEST_F(FusionLayerTest, DescribesItsTableOnceAtConstruction) {
    const auto layer = describedLayer("123", test::mercatorSettings());
    EXPECT_EQ(statements(), std::vector<std::string>{"DESCRIBE 123"});
    EXPECT_EQ(layer->getColumns(),
              (std::vector<FusionColumn>{{"col0", "name", "string"}, {"col1", "geometry", "location"}}));
    EXPECT_EQ(layer->getLocationColumnName(), "geometry");
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front(), "Protocol " + server_.url("/fusiontables/api/query?sql=DESCRIBE%20123&"));

    // Any id the server does not know brings a 500 reply. The layer then has no columns and no
    // location column, and reports the failure as its latest message.
    const auto failed = describedLayer("500", test::mercatorSettings());
    EXPECT_TRUE(failed->getColumns().empty());
    EXPECT_FALSE(failed->getLocationColumnName());
    EXPECT_EQ(messages_.back(), "TileLayer Fusion layer fusion: the table's description failed");
}

TEST_F(FusionLayerTest, TilesComeFromTheLayeredTileServiceOnTheSharedGoogleHosts) {
    OptionRecord options{{"tableId", "123"}};
    GoogleFusionLayer fusion("fusion", &options);
    GoogleRoadLayer road("road", nullptr);
    auto space = test::mercatorSpaceAt(4);
    fusion.initialize(space);
    road.initialize(space);
    const Cell cell = test::cellAt(*space, 3, 5);
    const std::string first = fusion.getTileUrl(cell);
    // Asked for between the two Fusion addresses to show that both layers draw on the same
    // counter.
    const std::string between = road.getTileUrl(cell);
    const std::string second = fusion.getTileUrl(cell);
    const int host = first[10] - '0';  // https://mt{n}.googleapis.com
    EXPECT_EQ(first, "https://mt" + std::to_string(host) +
                         ".googleapis.com/mapslt?lyrs=ft:123&x=3&y=5&z=4&w=256&h=256&source=apiv3");
    EXPECT_EQ(between.substr(0, 10), "https://mt");
    // Hosts go round in fours: after host 3 comes 0.
    EXPECT_EQ(between[10] - '0', (host + 1) % 4) << "one counter for every Google layer";
    EXPECT_EQ(second[10] - '0', (host + 2) % 4);

    OptionRecord proxied{{"tableId", "123"}, {"proxy", "http://p"}};
    GoogleFusionLayer viaProxy("p", &proxied);
    EXPECT_EQ(viaProxy.getTileUrl(cell).rfind("http://p?url=https%3A%2F%2Fmt", 0), 0u);
}

TEST_F(FusionLayerTest, ARefusedTableIdSendsNothingAndSaysWhy) {
    for (const char* id : {"1; DROP TABLE x", "123 OR 1=1", "", "1--"}) {
        messages_.clear();
        OptionRecord options{{"tableId", id}};
        GoogleFusionLayer layer("fusion", &options);
        EXPECT_FALSE(layer.getDescribe()) << id;
        // The request is not even queued, so advancing the clock later could not send it.
        EXPECT_EQ(Throttler::getInstance().getLength(), 0u) << id;
        EXPECT_NE(layer.getError().find("Fusion table id "), std::string::npos) << id;
        ASSERT_EQ(messages_.size(), 1u) << id;
        EXPECT_EQ(messages_[0], "TileLayer Fusion layer fusion: " + layer.getError());
        auto space = test::mercatorSpaceAt(4);
        layer.initialize(space);
        EXPECT_EQ(layer.getTileUrl(test::cellAt(*space, 3, 5)), "") << id;
        // The point query repeats the reason of the refused id instead of building a statement
        // from it.
        EXPECT_NE(refusalOf([&] { layer.createCoordQuery(Coord{}); }).find("Fusion table id "), std::string::npos);
    }
    EXPECT_TRUE(statements().empty());
}

TEST_F(FusionLayerTest, PointQueryRadiusIsOnePixelInMetres) {
    // A flat map with its own units: 3.90625 units per pixel at level 0, halved at each level, so
    // 3.90625 / 256 at level 8.
    const Settings plane(0xFFFFFF, 256, 2, "PLANE", 0, 10, 0, 0, 1000, 1000, 3.90625);
    struct Row {
        const char* name;
        const Settings& settings;
        double level;
        Coord coord;
        // With a tolerance of 0 the number read back from the statement must equal the expected
        // one exactly, so the radius has to be written with all its digits. Only the measured
        // radius in degrees gets some room.
        double lat, lon, radius, tolerance;
    };
    const Row rows[] = {
        // echo "23 121 23.0006866455078125 121" | geod +ellps=WGS84 -I -f %.9f -F %.9f: one pixel
        // (22.5 / 2^15 degrees) northwards.
        {"degrees: the pixel measured", Settings::wgs84Settings(), 15, Coord{121, 23}, 23, 121, 76.041879630, 1e-6},
        // The Mercator pixel (156543.0339 / 2^16 m) as it is; LATLNG from cs2cs of the position.
        {"Web Mercator metres", Settings::googleSettings(), 16, Coord{13528255.852745, 2882263.258327}, 25.05306,
         121.52639, 2.388657133483887, 0},
        {"TWD97 metres", Settings::twd97Settings(), 9, Coord{303111.445281, 2771757.920625}, 25.05306, 121.52639,
         3.814697265625, 0},
        // The plane's units read as radians by the transformation service: 400 and 500 x 180 / pi.
        {"a plane: nothing to measure with", plane, 8, Coord{500, 400}, 22918.31180523293, 28647.889756541161,
         3.90625 / 256, 0},
    };
    for (const Row& row : rows) {
        const auto layer = describedLayer("123", row.settings, row.level);
        Coord coord = row.coord;
        const auto select = layer->createCoordQuery(coord);
        // The position is converted to latitude and longitude for the statement, and that must not
        // show in the caller's variable.
        EXPECT_EQ(coord, row.coord) << row.name << ": the caller's position is not converted";
        EXPECT_EQ(select->getSrsCode(), row.settings.srsCode) << row.name;
        const std::string sql = sentStatement(*select);
        EXPECT_EQ(sql.rfind("SELECT * FROM 123 WHERE ST_INTERSECTS(\"geometry\", CIRCLE(LATLNG(", 0), 0u) << sql;
        EXPECT_EQ(sql.substr(sql.size() - 2), "))") << sql;
        // LATLNG takes latitude first, while Coord holds x, the longitude, first.
        EXPECT_NEAR(circleNumber(sql, 0), row.lat, 1e-6) << row.name;
        EXPECT_NEAR(circleNumber(sql, 1), row.lon, 1e-6) << row.name;
        EXPECT_NEAR(circleNumber(sql, 2), row.radius, row.tolerance) << row.name << ": " << sql;
    }
}

TEST_F(FusionLayerTest, PointQueryRepliesBecomeFeaturesInTheMapsCode) {
    const auto layer = describedLayer("123", Settings::wgs84Settings(), 15);
    const auto select = layer->createCoordQuery(Coord{121.5645, 25.0339});
    const std::string sql = sentStatement(*select);
    EXPECT_EQ(sql.rfind("SELECT * FROM 123 WHERE ST_INTERSECTS(\"geometry\", CIRCLE(LATLNG(25.0339, 121.5645), ", 0),
              0u)
        << sql;
    ASSERT_EQ(select->getFeatures().size(), 1u);
    const Feature& feature = *select->getFeatures()[0];
    // The map is in degrees too, so the reply's numbers come through unchanged and in the same
    // order, longitude first.
    EXPECT_EQ(feature.getGeometry()->getWKT(), "POINT (121.5645 25.0339)");
    EXPECT_EQ(*feature.getAttributes()->getValue("name")->asText(), "Taipei 101");
}

TEST_F(FusionLayerTest, PointQueriesWithoutASafeStatementAreRefusedSayingWhy) {
    struct Row {
        const char* name;
        std::string tableId;
        Coord coord;
        // A part of the expected message; the search below accepts text around it.
        const char* why;
    };
    const Row rows[] = {
        {"no location column", "789", Coord{121, 23}, "point query refused: the table has no location column"},
        {"description failed", "500", Coord{121, 23}, "point query refused: the table's description failed"},
        {"unquotable column name", "456", Coord{121, 23},
         "Fusion column name \"geo\\\"m\" refused: it holds a double quote"},
        {"no position", "123", Coord{NAN, 23}, "point query refused: no position"},
    };
    for (const Row& row : rows) {
        const auto layer = describedLayer(row.tableId, Settings::wgs84Settings());
        const std::string why = refusalOf([&] { layer->createCoordQuery(row.coord); });
        EXPECT_NE(why.find(row.why), std::string::npos) << row.name << ": " << why;
    }
    OptionRecord options{{"tableId", "123"}};
    GoogleFusionLayer early("early", &options);
    // Neither a map nor a description is there yet, and the missing map is the reason given. Once
    // initialized, the same call names the description instead, as the clock has not been advanced
    // to let the request out.
    EXPECT_NE(refusalOf([&] { early.createCoordQuery(Coord{}); }).find("the layer is on no map"), std::string::npos);
    early.initialize(test::mercatorSpaceAt(4));
    EXPECT_NE(refusalOf([&] { early.createCoordQuery(Coord{}); }).find("the table's description has not arrived"),
              std::string::npos)
        << "asked before the reply";
}

}  // namespace
}  // namespace vqmap

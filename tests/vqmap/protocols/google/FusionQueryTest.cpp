// The Fusion Tables requests: their addresses, the reply parsing, and a round trip with a
// loopback server speaking the service's reply format (the public service is gone).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/protocols/google/FusionDescribe.hpp"
#include "vqmap/protocols/google/FusionHosts.hpp"
#include "vqmap/protocols/google/FusionSelect.hpp"

namespace vqmap {
namespace {

// Same order as the cells in the replies below. The second column is the location, which supplies
// the geometry; the other two become attributes.
const std::vector<FusionColumn> kColumns{
    {"col0", "name", "string"}, {"col1", "geometry", "location"}, {"col2", "note", "string"}};

// Gives a complete CSV cell: the quotes are needed because the coordinates contain a comma.
// std::to_string writes six decimals, so 121.5 goes out as 121.500000.
std::string point(double lon, double lat) {
    return "\"<Point><coordinates>" + std::to_string(lon) + "," + std::to_string(lat) + "</coordinates></Point>\"";
}

std::string textOf(const Feature& feature, const std::string& key) {
    const auto value = feature.getAttributes()->getValue(key);
    return value && value->asText() ? *value->asText() : "<none>";
}

TEST(FusionQueryTest, AddressesAreTheQueryEndpointWithTheStatementEncoded) {
    EXPECT_EQ(FusionDescribe("123").query.getUrl(),
              "https://www.google.com/fusiontables/api/query?sql=DESCRIBE%20123&");
    // Spaces, quotes and commas in the statement are encoded, while the asterisk, parentheses and
    // digits stay. The address ends in "&", ready for a further parameter.
    FusionSelect select("SELECT * FROM 123 WHERE ST_INTERSECTS(\"g\", CIRCLE(LATLNG(23, 121), 0.5))", kColumns,
                        "EPSG:4326");
    EXPECT_EQ(select.query.getUrl(),
              "https://www.google.com/fusiontables/api/query?sql=SELECT%20*%20FROM%20123%20WHERE%20ST_INTERSECTS"
              "(%22g%22%2C%20CIRCLE(LATLNG(23%2C%20121)%2C%200.5))&");
    // The table id goes into the statement, so the constructor refuses this one, which has other
    // text after the number.
    EXPECT_THROW(FusionDescribe("123 OR 1=1"), std::invalid_argument);
}

TEST(FusionQueryTest, DescriptionLinesOfMoreThanTwoFieldsAreColumns) {
    // The header has three fields like a column line, so the field count alone would not drop it.
    // "broken,line" has only two and is skipped; the last line has four, of which the first three
    // are used.
    const std::vector<FusionColumn> columns = FusionDescribe::parseColumns(
        "column id,name,type\n0,name,string\n1,geometry,location\nbroken,line\n2,\"area, km2\",number,extra\n");
    EXPECT_EQ(columns, (std::vector<FusionColumn>{
                           {"0", "name", "string"}, {"1", "geometry", "location"}, {"2", "area, km2", "number"}}));
    EXPECT_TRUE(FusionDescribe::parseColumns("column id,name,type\n").empty());
    EXPECT_TRUE(FusionDescribe::parseColumns("").empty());
}

TEST(FusionQueryTest, SelectRowsBecomeFeaturesInReverseOrder) {
    const std::string reply =
        "name,geometry,note\n"
        "first," +
        point(121, 25) +
        ",plain\n"
        "second," +
        point(121.5, 25.5) +
        ",\"a, b\"\n"
        "third," +
        point(122, 26) + ",\"say \"\"hi\"\"\non two lines\"\n";
    // The list runs from the last row to the first, so features[0] is "third". Its note also shows
    // that quotes and a line break inside a cell survive.
    const auto features = FusionSelect::parseFeatures(reply, kColumns, "EPSG:4326");
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(textOf(*features[0], "name"), "third");
    EXPECT_EQ(textOf(*features[0], "note"), "say \"hi\"\non two lines");
    EXPECT_EQ(textOf(*features[1], "name"), "second");
    EXPECT_EQ(textOf(*features[1], "note"), "a, b");
    EXPECT_EQ(textOf(*features[2], "name"), "first");
    EXPECT_EQ(features[2]->getGeometry()->getWKT(), "POINT (121 25)");
    EXPECT_FALSE(features[2]->getAttributes()->exists("geometry")) << "the location is the geometry, no attribute";
}

TEST(FusionQueryTest, SelectSkipsRowsItCannotMatchOrLocate) {
    const std::string header = "name,geometry,note\n";
    struct Row {
        const char* name;
        std::string body;
        std::vector<std::string> names;  // of the features, in list order
    };
    // With three columns expected, the rows of two and four cells are both dropped. The
    // unreadable-location row keeps only c: a has an empty Point and b has coordinates outside any
    // element. In the CRLF row the header says h,g,n, yet the value is found under "name", so
    // attribute names come from the column list and not from the reply.
    const Row rows[] = {
        {"field count differs", header + "short,line\ntoo," + point(1, 2) + ",many,cells\n", {}},
        {"no readable location", header + "a,\"<Point/>\",x\nb,121.5 25,y\nc," + point(1, 2) + ",z\n", {"c"}},
        {"empty quoted cell is empty", header + "\"\"," + point(1, 2) + ",\"\"\n", {""}},
        {"CRLF lines", "h,g,n\r\nx," + point(1, 2) + ",y\r\n", {"x"}},
        {"header only", header, {}},
        {"empty reply", "", {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> names;
        for (const auto& f : FusionSelect::parseFeatures(row.body, kColumns, "EPSG:4326")) {
            names.push_back(textOf(*f, "name"));
        }
        EXPECT_EQ(names, row.names) << row.name;
    }
}

TEST(FusionQueryTest, OfSeveralLocationColumnsTheLastThatReadsWins) {
    const std::vector<FusionColumn> columns{{"0", "a", "location"}, {"1", "b", "location"}, {"2", "c", "location"}};
    // The third cell holds an unreadable Point, which must not clear the geometry taken from the
    // second.
    const auto features = FusionSelect::parseFeatures("a,b,c\n" + point(1, 1) + "," + point(2, 2) + ",\"<Point/>\"\n",
                                                      columns, "EPSG:4326");
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0]->getGeometry()->getWKT(), "POINT (2 2)");
}

// A loopback query endpoint: the statement decides the reply, as the service did.
class FusionServerTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // The host settings are shared state. A copy with only the query host changed points
        // requests at the loopback server, and TearDown puts the saved settings back for later
        // tests.
        saved_ = FusionHosts::current();
        FusionHosts hosts = saved_;
        hosts.query = server_.url("");
        FusionHosts::setCurrent(hosts);
        server_.server().Get("/fusiontables/api/query", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string sql = req.get_param_value("sql");
            {
                // Handlers run on server threads while the test reads the statements, so both
                // sides take the lock. The scope ends before the reply is written.
                std::lock_guard lock(mutex_);
                statements_.push_back(sql);
            }
            if (sql == "DESCRIBE 123") {
                res.set_content("column id,name,type\ncol0,name,string\ncol1,geometry,location\ncol2,note,string\n",
                                "text/csv; charset=UTF-8");
            } else if (sql.rfind("SELECT * FROM 123 ", 0) == 0) {
                // The row ends in a comma, so its note cell is present but empty.
                res.set_content("name,geometry,note\n\xE5\x8F\xB0\xE5\x8C\x97," + point(121.5, 25.05) + ",\n",
                                "text/csv; charset=UTF-8");
            } else {
                res.status = 400;
                res.set_content("Parse error near ...", "text/plain");
            }
        });
    }
    void TearDown() override {
        FusionHosts::setCurrent(saved_);
        VirtualTimeFixture::TearDown();
    }
    // Sends the request; true once it has an outcome, which `seen` then holds.
    bool send(Protocol& request, std::vector<std::string>& seen) {
        // `seen` must be empty beforehand, or the wait ends at once. The listeners have to add
        // something for the expected outcome, as an outcome that records nothing looks like none.
        request.startQuery();
        scheduler_.advance(100);
        return test::pumpEventsUntil([&] { return !seen.empty(); });
    }

    FusionHosts saved_;
    std::mutex mutex_;
    std::vector<std::string> statements_;
    test::LoopbackServer server_;
};

TEST_F(FusionServerTest, RepliesAreParsedBeforeTheListenersHearOfThem) {
    FusionDescribe describe("123");
    std::vector<std::string> seen;
    describe.onLoaded.add(
        [&](Protocol&) { seen.push_back(std::to_string(describe.getColumns().size()) + " columns"); });
    ASSERT_TRUE(send(describe, seen));
    EXPECT_EQ(seen, std::vector<std::string>{"3 columns"});
    EXPECT_EQ(describe.getColumns()[1], (FusionColumn{"col1", "geometry", "location"}));

    // The columns parsed from the first reply are passed on to the second request, as they say
    // which cell is the location.
    FusionSelect select("SELECT * FROM 123 WHERE ST_INTERSECTS(\"geometry\", CIRCLE(LATLNG(25.05, 121.5), 9.5))",
                        describe.getColumns(), "EPSG:900913");
    std::vector<std::string> features;
    select.onLoaded.add([&](Protocol&) {
        // Adds one entry per feature, so a reply without features would make the wait fail instead
        // of giving an empty list.
        for (const auto& f : select.getFeatures()) features.push_back(textOf(*f, "name") + "|" + textOf(*f, "note"));
    });
    ASSERT_TRUE(send(select, features));
    EXPECT_EQ(features, std::vector<std::string>{"\xE5\x8F\xB0\xE5\x8C\x97|"});
    EXPECT_NEAR(select.getFeatures()[0]->getGeometry()->getCentroid().x, 13525318.131382739, 1e-6)
        << "converted into the map's code";
    std::lock_guard lock(mutex_);
    // The server decoded this statement from the address, so equality shows that encoding lost
    // nothing.
    EXPECT_EQ(statements_.back(),
              "SELECT * FROM 123 WHERE ST_INTERSECTS(\"geometry\", CIRCLE(LATLNG(25.05, 121.5), 9.5))");
}

TEST_F(FusionServerTest, AnErrorStatusFailsTheRequestAndParsesNothing) {
    // Matches neither statement the server knows, so the answer is status 400 with a body that is
    // not CSV.
    FusionSelect select("SELECT nonsense", kColumns, "EPSG:4326");
    std::vector<std::string> seen;
    select.onLoaded.add([&](Protocol&) { seen.push_back("loaded"); });
    select.onFailed.add([&](Protocol&) { seen.push_back("failed"); });
    ASSERT_TRUE(send(select, seen));
    EXPECT_EQ(seen, std::vector<std::string>{"failed"});
    EXPECT_TRUE(select.getFeatures().empty());
}

}  // namespace
}  // namespace vqmap

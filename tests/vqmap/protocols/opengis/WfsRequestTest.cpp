// The WFS GetFeature addresses as they are sent, the box filter, and how a reply is told apart
// from what servers and proxies answer instead (the layer's round trips are in
// tests/vqmap/layers/WfsLayerTest.cpp, the real server's in WfsServerTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/protocols/opengis/GetFeature.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/UriEncoding.hpp"

namespace vqmap {
namespace {

// The parameters in the order they are sent, with ":" escaped as %3A in the values. The closing
// "&" lets a FILTER parameter be appended directly.
const std::string kFixed =
    "SERVICE=WFS&REQUEST=GetFeature&VERSION=1.0.0&SRSNAME=EPSG%3A900913&TYPENAME=ms%3Aplaces&MAXFEATURES=1000&";

// Builds the filter as plain XML; a test that compares it with a sent address has to escape it
// first.
std::string filterOf(const std::string& ring) {
    return "<Filter><Intersects><PropertyName>the_geom</PropertyName><Polygon><outerBoundaryIs><LinearRing>"
           "<coordinates>" +
           ring + "</coordinates></LinearRing></outerBoundaryIs></Polygon></Intersects></Filter>";
}

// Queries are sent at once: the address each one sends is the one it announces on the channel.
class GetFeatureTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // The channel keeps this object's address, so TearDown has to remove the same pair of
        // object and method.
        DebugSignal::addListener(this, &GetFeatureTest::onMessage);
    }
    void TearDown() override {
        DebugSignal::removeListener(this, &GetFeatureTest::onMessage);
        VirtualTimeFixture::TearDown();
    }
    void onMessage(const std::string& kind, const std::string& text) {
        // Keeps the text of one kind of message, so other announcements on the channel cannot
        // shift the indexes into sent_.
        if (kind == "Protocol") sent_.push_back(text);
    }

    // Addresses in the order they were announced; a test that loops over rows clears it between
    // them.
    std::vector<std::string> sent_;
};

TEST_F(GetFeatureTest, AllFeaturesIsTheFixedAddressEndingInAnAmpersand) {
    struct Row {
        const char* name;
        const char* base;
        const char* prefix;
    };
    // The joining character depends on the base: without a query it is "?", after a query it is
    // "&", and an "&" that is already there is not doubled. A trailing slash or backslash is
    // dropped before the "?".
    const Row rows[] = {
        {"plain", "http://h/wfs", "http://h/wfs?"},
        {"trailing slash", "http://h/wfs/", "http://h/wfs?"},
        {"trailing backslash", "http://h/wfs\\", "http://h/wfs?"},
        {"query kept", "http://h/cgi?map=/srv/t.map", "http://h/cgi?map=/srv/t.map&"},
        {"query ending in &", "http://h/cgi?map=/srv/t.map&", "http://h/cgi?map=/srv/t.map&"},
    };
    for (const Row& row : rows) {
        sent_.clear();
        GetFeature request(row.base, "ms:places", "EPSG:900913");
        request.queryAllFeatures();
        // Stops the test when nothing was sent, as the next line indexes the first entry.
        ASSERT_EQ(sent_.size(), 1u) << row.name;
        EXPECT_EQ(sent_[0], row.prefix + kFixed) << row.name;
    }

    // Text from settings cannot add parameters of its own.
    sent_.clear();
    // Holds characters that would change the address if sent as they are: "&" and "=" would start
    // a parameter, and "#" would cut off the rest as a fragment. The blank becomes %20, and 台
    // becomes its three UTF-8 bytes %E5%8F%B0.
    GetFeature injected("http://h/wfs", "a&REQUEST=DescribeFeatureType 台", "EPSG:3826#x");
    injected.queryAllFeatures();
    // at() throws if nothing was sent, which gtest reports as a failure of this test.
    EXPECT_EQ(sent_.at(0),
              "http://h/wfs?SERVICE=WFS&REQUEST=GetFeature&VERSION=1.0.0&SRSNAME=EPSG%3A3826%23x&"
              "TYPENAME=a%26REQUEST%3DDescribeFeatureType%20%E5%8F%B0&MAXFEATURES=1000&");
}

TEST_F(GetFeatureTest, FiltersAreClosedCounterClockwiseRingsFromTheLowerLeftCorner) {
    struct Row {
        const char* name;
        Extent box;
        const char* ring;
    };
    // The box lists its lower-left corner, then its upper-right one. {0, 0, 10, 5} runs 0,0 to
    // 10,0 to 10,5 to 0,5 and back to 0,0, so five nodes are written for four corners. Large and
    // tiny values use an exponent, as in 1e+21 and 2.5e-7, and whole numbers carry no decimal
    // point.
    const Row rows[] = {
        {"a box", {0, 0, 10, 5}, "0,0 10,0 10,5 0,5 0,0"},
        {"shortest numbers",
         {121.5, -25.05, 1e21, 2.5e-7},
         "121.5,-25.05 1e+21,-25.05 1e+21,2.5e-7 121.5,2.5e-7 121.5,-25.05"},
        {"a Mercator box",
         {13527000.25, 2881000, 13529500.5, 2883500.125},
         "13527000.25,2881000 13529500.5,2881000 13529500.5,2883500.125 13527000.25,2883500.125 "
         "13527000.25,2881000"},
    };
    for (const Row& row : rows) EXPECT_EQ(GetFeature::getEnvelopeFilter(row.box), filterOf(row.ring)) << row.name;
}

TEST_F(GetFeatureTest, EachFilteredQueryCarriesOnlyItsOwnFilterLast) {
    // One object sends three queries in a row, so a filter kept from an earlier query would show
    // up in a later address.
    GetFeature request("http://h/wfs/", "ms:places", "EPSG:900913");
    request.queryFeatureByEnvelope(Extent{0, 0, 10, 5});
    request.queryFeatureByCoord(Coord{1, 2});
    request.queryAllFeatures();
    const std::string base = "http://h/wfs?" + kFixed;
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[0], base + "FILTER=" + encodeUriComponent(filterOf("0,0 10,0 10,5 0,5 0,0")));
    // A coordinate is sent as a box without area: its corners coincide, and the ring repeats 1,2
    // five times.
    EXPECT_EQ(sent_[1], base + "FILTER=" + encodeUriComponent(filterOf("1,2 1,2 1,2 1,2 1,2")));
    // Sent after two filtered queries, yet it ends with the fixed parameters again.
    EXPECT_EQ(sent_[2], base);
    EXPECT_EQ(sent_[1].find("10,5"), std::string::npos);
}

// What a GetFeature reply can be. The exception report is MapServer 8's, as it answered the
// test server (tests/vqmap/layers/WfsServerTest.cpp) for a type it does not have.
TEST(GetFeatureReplyTest, OnlyAFeatureCollectionIsRead) {
    // A complete reply with one point. Its srsName is the source of the srsCode checked at the end
    // of this test.
    const std::string collection =
        "<?xml version='1.0' encoding='UTF-8'?>\n<wfs:FeatureCollection xmlns:wfs='http://www.opengis.net/wfs' "
        "xmlns:gml='http://www.opengis.net/gml' xmlns:ms='http://mapserver.gis.umn.edu/mapserver'>"
        "<gml:featureMember><ms:places><ms:msGeometry><gml:Point srsName='EPSG:4326'><gml:coordinates>"
        "121.52639,25.05306</gml:coordinates></gml:Point></ms:msGeometry><ms:name>Taipei</ms:name></ms:places>"
        "</gml:featureMember></wfs:FeatureCollection>";
    // The message has a line break in front and &#39; entities inside; the expected error shows it
    // trimmed, with real apostrophes.
    const std::string report =
        "<?xml version='1.0' encoding=\"UTF-8\" ?>\n<ServiceExceptionReport version=\"1.2.0\" "
        "xmlns=\"http://www.opengis.net/ogc\">\n  <ServiceException code=\"InvalidParameterValue\" "
        "locator=\"typename\">\nmsWFSGetFeature(): WFS server error. TYPENAME &#39;nope&#39; doesn&#39;t exist in "
        "this server.\n  </ServiceException>\n</ServiceExceptionReport>";
    struct Row {
        const char* name;
        std::string text;
        std::string error;  // text the error holds; empty when the reply is read
        int points;
    };
    // In the HTML row the open br makes the closing body tag a mismatch. The parser stops at the
    // "b" of that tag, with 36 characters before it: offset 36 counts from zero and column 37 from
    // one. The cut-off row loses 40 characters, which are the 24 of the root's closing tag and 16
    // of the 20 in the member's, so the text ends in "</gm".
    const Row rows[] = {
        {"a feature collection", collection, "", 1},
        {"GML's own collection element, no members", "<gml:FeatureCollection xmlns:gml='g'/>", "", 0},
        {"empty body", "", "the reply is empty", 0},
        {"blank body", " \r\n\t", "the reply is empty", 0},
        {"HTML error page", "<html><body><p>502 Bad Gateway<br></body></html>",
         "the reply is not XML (XML parse error at line 1, column 37 (offset 36): Start-end tags mismatch); it "
         "begins \"<html><body><p>502 Bad Gateway<br></body></html>\"",
         0},
        {"cut-off body", collection.substr(0, collection.size() - 40), "the reply is not XML (", 0},
        {"a CGI header left in the body (MapServer on some errors)", "Content-Type: text/xml\r\n\r\n" + report,
         "the reply is not XML (", 0},
        {"WFS 1.0.0 exception report", report,
         "the server answered with an exception report: \"InvalidParameterValue: msWFSGetFeature(): WFS server "
         "error. TYPENAME 'nope' doesn't exist in this server.\"",
         0},
        {"OWS exception report",
         "<ows:ExceptionReport xmlns:ows='http://www.opengis.net/ows' version='1.1.0'><ows:Exception "
         "exceptionCode='NoApplicableCode'>\n<ows:ExceptionText>Unknown\n\n  type</ows:ExceptionText>"
         "</ows:Exception></ows:ExceptionReport>",
         "exception report: \"NoApplicableCode: Unknown type\"", 0},
        {"a report without exceptions", "<ServiceExceptionReport/>", "exception report: no exception given", 0},
        {"well-formed XHTML", "<html><body>Not found</body></html>",
         "the reply is not a WFS feature collection: its top element is \"html\"", 0},
        {"capabilities", "<WFS_Capabilities version='1.0.0'/>", "its top element is \"WFS_Capabilities\"", 0},
    };
    for (const Row& row : rows) {
        const GmlResult result = GetFeature::readReply(row.text);
        // A row with an empty error text must be read and the others must fail; the empty
        // collection counts as read although it has no points.
        EXPECT_EQ(result.ok(), row.error.empty()) << row.name;
        if (!result.ok()) {
            // Looks for a part of the message, since several rows give just the piece that
            // identifies the case.
            EXPECT_NE(result.error->message.find(row.error), std::string::npos) << result.error->message;
        }
        // Checked for failed replies too, so vqbPoint has to be usable, with a count of 0, even
        // when an error is set.
        EXPECT_EQ(result.vqbPoint->geomCount, row.points) << row.name;
    }
    EXPECT_EQ(GetFeature::readReply(collection).srsCode, "EPSG:4326");
}

TEST(GetFeatureReplyTest, AnExceptionMessageStaysOneBoundedLine) {
    // Joins a line break, a control character and 5000 letters, so the text needs both cleaning
    // and shortening before it fits on one line.
    const std::string report = "<ServiceExceptionReport><ServiceException code='x'>one\n\x01 two " +
                               std::string(5000, 'a') + "</ServiceException></ServiceExceptionReport>";
    const GmlResult result = GetFeature::readReply(report);
    ASSERT_FALSE(result.ok());
    // The limit applies to the whole message, including the words put in front of the server's
    // text.
    EXPECT_LT(result.error->message.size(), 400u);
    EXPECT_EQ(result.error->message.find('\n'), std::string::npos);
    EXPECT_EQ(result.error->message.find('\x01'), std::string::npos);
}

}  // namespace
}  // namespace vqmap

/*
 * Pins down how Geocoder turns its settings and a place name into a request address, and how it
 * reads the service's reply. Nothing is sent: the base address, the request and the parsing are
 * checked as plain string work, from literal inputs. A wrong setting shows up as no base address,
 * and a bad reply as a Failed kind with a reason.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lorvane/utils/Geocoder.hpp"

namespace lorvane::test {
namespace {

TEST(Geocoder, TheServiceSettingGivesAnHttpsBaseOrNone) {
    struct Row {
        const char* service;
        std::optional<std::string> base;
    };
    const Row rows[] = {
        {"maps.googleapis.com", "https://maps.googleapis.com"},
        {" maps.googleapis.com/ ", "https://maps.googleapis.com"},
        {"https://geo.example.org:8443", "https://geo.example.org:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:99/", "http://localhost:99"},
        {"http://maps.googleapis.com", std::nullopt},  // the key would travel in the clear
        {"http://127.0.0.1.example.org", std::nullopt},
        {"ftp://example.org", std::nullopt},
        {"example.org/x?y", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(Geocoder::baseAddress(row.service), row.base) << row.service;
    // Both halves are needed: a service that yields a base address and a key that is not empty.
    EXPECT_FALSE(Geocoder("maps.googleapis.com", "").isConfigured());
    EXPECT_FALSE(Geocoder("", "key").isConfigured());
    EXPECT_TRUE(Geocoder("maps.googleapis.com", "key").isConfigured());
}

// The text cannot rewrite the query: every value is percent-encoded.
TEST(Geocoder, TheRequestEncodesEveryValue) {
    const Geocoder geocoder("maps.googleapis.com", "a&b=c");
    // The typed "& sensor=false#x" arrives as %26%20sensor%3Dfalse%23x, so it stays inside
    // address, and the only real sensor parameter is the true one added by the request. The key
    // goes through the same encoding.
    EXPECT_EQ(geocoder.requestAddress("台北市101 & sensor=false#x"),
              "https://maps.googleapis.com/maps/api/geocode/xml?address=%E5%8F%B0%E5%8C%97%E5%B8%82101%20%26%20"
              "sensor%3Dfalse%23x&sensor=true&key=a%26b%3Dc");
}

// A reply without a status still counts as Found if the root is GeocodeResponse and it has a
// result. The text is longitude first, the reverse of the XML order: lat 2 and lng 1 give "1,2".
TEST(Geocoder, RepliesByTheirStatusAndFirstResult) {
    using Kind = Geocoder::Reply::Kind;
    struct Row {
        const char* name;
        const char* xml;
        Kind kind;
        const char* text;
    };
    const Row rows[] = {
        {"two results",
         "<GeocodeResponse><status>OK</status><result><formatted_address>Taipei 101</formatted_address><geometry>"
         "<location><lat>25.0339639</lat><lng>121.5644722</lng></location></geometry></result><result><geometry>"
         "<location><lat>1</lat><lng>2</lng></location></geometry></result></GeocodeResponse>",
         Kind::Found, "121.5644722,25.0339639"},
        {"no status",
         "<GeocodeResponse><result><geometry><location><lat>2</lat><lng>1</lng></location></geometry></result>"
         "</GeocodeResponse>",
         Kind::Found, "1,2"},
        {"zero results", "<GeocodeResponse><status>ZERO_RESULTS</status></GeocodeResponse>", Kind::NoResult, ""},
        {"OK without a result", "<GeocodeResponse><status>OK</status></GeocodeResponse>", Kind::NoResult, ""},
        {"denied",
         "<GeocodeResponse><status>REQUEST_DENIED</status><error_message>key</error_message></GeocodeResponse>",
         Kind::Failed, ""},
        {"over the limit", "<GeocodeResponse><status>OVER_QUERY_LIMIT</status></GeocodeResponse>", Kind::Failed, ""},
        {"garbage", "\x89PNG\r\n garbage <<<", Kind::Failed, ""},
        {"html", "<html><body>502 Bad Gateway</body>", Kind::Failed, ""},
        {"empty", "", Kind::Failed, ""},
        // Answered with 200 by something that is not the service: never "no result".
        {"a well-formed HTML page", "<html><body><p>Sign in</p></body></html>", Kind::Failed, ""},
        {"another XML document", "<ServiceExceptionReport><ServiceException/></ServiceExceptionReport>", Kind::Failed,
         ""},
        {"another XML document with a result",
         "<r><result><geometry><location><lat>2</lat><lng>1</lng></location></geometry></result></r>", Kind::Failed,
         ""},
        {"JSON", "{\"status\": \"OK\", \"results\": []}", Kind::Failed, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Geocoder::Reply reply = Geocoder::parseReply(row.xml);
        EXPECT_EQ(reply.kind, row.kind);
        EXPECT_EQ(reply.text, row.text);
        // A failure has to say why; the other kinds are not held to a reason.
        if (row.kind == Kind::Failed) {
            EXPECT_FALSE(reply.reason.empty());
        }
    }
    // Relies on the two-result reply staying the first row, the one with a formatted address.
    EXPECT_EQ(Geocoder::parseReply(rows[0].xml).address, "Taipei 101");
}

}  // namespace
}  // namespace lorvane::test

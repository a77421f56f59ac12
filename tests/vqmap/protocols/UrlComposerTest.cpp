/*
 * Checks how request addresses are put together. Parameters set on a composer stay pending until
 * they are read; merging moves them into the base address, where they remain across reads. The
 * tests follow that difference through getUrl and concat, and check the encoding of values and the
 * separator an address must end with.
 */
#include <gtest/gtest.h>

#include <string>

#include "vqmap/protocols/UrlComposer.hpp"

namespace vqmap {
namespace {

TEST(UrlComposerTest, FixTailLeavesTheAddressReadyForAParameter) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    };
    // A "?" is added when the address has none, an "&" when it has one but does not end in a
    // separator.
    const Row rows[] = {
        {"no query", "a", "a?"},     {"query without separator", "a?b=1", "a?b=1&"},
        {"ends with ?", "a?", "a?"}, {"ends with &", "a?b=1&", "a?b=1&"},
        {"empty", "", "?"},
    };
    for (const Row& row : rows) EXPECT_EQ(UrlComposer::fixTail(row.text), row.expected) << row.name;
}

TEST(UrlComposerTest, MergedParametersStayAndPerRequestOnesAreConsumedByReading) {
    UrlComposer query("http://h/wms");
    query.setParameter("SERVICE", "WMS");
    query.setParameter("REQUEST", "GetMap");
    query.mergeParameters();
    query.setParameter("BBOX", "1,2,3,4");
    EXPECT_EQ(query.getUrl(), "http://h/wms?SERVICE=WMS&REQUEST=GetMap&BBOX=1%2C2%2C3%2C4");
    EXPECT_EQ(query.getUrl(), "http://h/wms?SERVICE=WMS&REQUEST=GetMap&") << "the BBOX was used up";
    query.setParameter("WIDTH", 256);
    // concat takes the pending parameters just as getUrl does, so get_url afterwards shows only
    // the merged part.
    EXPECT_EQ(query.concat(), "WIDTH=256");
    EXPECT_EQ(query.get_url(), "http://h/wms?SERVICE=WMS&REQUEST=GetMap&");
}

TEST(UrlComposerTest, ValuesAreEncodedAsUriComponentsAndKeysAreNot) {
    struct Row {
        const char* name;
        std::string parameter;
    };
    // Taking the value as auto passes each one on with its own type: text, double, int or bool.
    // The colon in the key stays, while the one in EPSG:4326 becomes %3A.
    auto one = [](auto value) {
        UrlComposer query("u");
        query.setParameter("K:EY", value);
        return query.concat();
    };
    const Row rows[] = {
        {"reference-system code", one("EPSG:4326")},
        {"space, slash, ampersand, equals", one(std::string("a b/c&d=e"))},
        {"characters left as they are", one("-_.!~*'()")},
        {"UTF-8 bytes", one("台北")},
        {"whole number", one(3.0)},
        {"fraction", one(0.1)},
        {"negative integer", one(-12)},
        {"boolean", one(true)},
    };
    const char* expected[] = {
        "K:EY=EPSG%3A4326", "K:EY=a%20b%2Fc%26d%3De",
        "K:EY=-_.!~*'()",   "K:EY=%E5%8F%B0%E5%8C%97",
        "K:EY=3",           "K:EY=0.1",
        "K:EY=-12",         "K:EY=true",
    };
    // Rows and expected texts are paired by position, so both arrays need the same length and
    // order.
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].parameter, expected[i]) << rows[i].name;
}

}  // namespace
}  // namespace vqmap

#include <gtest/gtest.h>

#include <string>

#include "lorvane/datas/PlaceNames.hpp"

namespace lorvane::test {
namespace {

TEST(PlaceNames, FindsShippedPlacesByEnglishOrChineseName) {
    const PlaceNames names = PlaceNames::load(LORVANE_PLACES);
    ASSERT_EQ(names.places().size(), 26u);
    struct Row {
        const char* text;
        const char* found;  // English name, or "" for none
    };
    const Row rows[] = {
        {"Taipei", "Taipei"},                 // a whole name beats the longer "New Taipei City"
        {"  taipei ", "Taipei"},              // case and blanks around do not matter
        {"台北市", "Taipei"},                 //
        {"臺北市", "Taipei"},                 // 臺 and 台 alike
        {"台北", "Taipei"},                   // a name that begins with the text
        {"new   taipei", "New Taipei City"},  // runs of blanks count as one
        {"板橋", "Banqiao"},                  // 板橋區
        {"內湖", "Neihu"},                    //
        {"Neihu District", "Neihu"},          // a text that begins with a name
        {"Keelung", "Keelung"},               // outside the city box: still found
        {"Xindian", "Xindian"},               //
        {"Atlantis", ""},                     //
        {"", ""},                             //
        {"   ", ""},                          //
    };
    for (const Row& row : rows) {
        const PlaceNames::Place* place = names.find(row.text);
        EXPECT_EQ(place ? place->name : "", row.found) << '"' << row.text << '"';
    }
    const PlaceNames::Place* taipei = names.find("Taipei");
    ASSERT_NE(taipei, nullptr);
    EXPECT_EQ(taipei->longitude, 121.52639);
    EXPECT_EQ(taipei->latitude, 25.05306);
    EXPECT_EQ(PlaceNames::label(*taipei), "台北市 Taipei");
}

TEST(PlaceNames, OnlyNamedPointsWithAPositionAreKept) {
    const PlaceNames names = PlaceNames::fromGeoJson(R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{"name":"A","name_zh":""},"geometry":{"type":"Point","coordinates":[121.5,25]}},
        {"type":"Feature","properties":{"name":"","name_zh":""},"geometry":{"type":"Point","coordinates":[121.5,25]}},
        {"type":"Feature","properties":{"name":"B"},"geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}},
        {"type":"Feature","properties":{"name":"C"},"geometry":{"type":"Point","coordinates":["x",25]}},
        {"type":"Feature","properties":{"name":"D"},"geometry":{"type":"Point","coordinates":[121]}},
        {"type":"Feature","properties":{"name_zh":"乙"},"geometry":{"type":"Point","coordinates":[121.6,25.1]}}
    ]})");
    ASSERT_EQ(names.places().size(), 2u);
    EXPECT_EQ(names.places()[0].name, "A");
    EXPECT_EQ(PlaceNames::label(names.places()[1]), "乙");
    EXPECT_TRUE(PlaceNames::fromGeoJson("not json").places().empty());
    EXPECT_TRUE(PlaceNames::fromGeoJson("[1,2]").places().empty());
    EXPECT_TRUE(PlaceNames::load("/nonexistent/places.geojson").places().empty());
}

}  // namespace
}  // namespace lorvane::test

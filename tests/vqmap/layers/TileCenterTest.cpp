/*
 * Checks the starting centre of a tile set, a longitude, latitude and level, through the three
 * ways it is read: parsed from text, taken from a folder's JSON file, and taken from the metadata
 * of an MBTiles file by its layer. In all three a malformed centre gives an empty optional, so the
 * tests look for absence and not for an exception.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MbTilesFile.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/common/MbTilesLayer.hpp"
#include "vqmap/layers/common/TileCenter.hpp"

namespace vqmap {
namespace {

struct Row {
    const char* name;
    const char* text;
    std::optional<TileCenter> expected;
};

TEST(TileCenter, ReadsLongitudeLatitudeAndLevelAndRefusesAnythingElse) {
    const Row rows[] = {
        {"MBTiles form", "121.5405,25.0385,12", TileCenter{121.5405, 25.0385, 12}},
        {"blanks around the numbers", " -0.5 , 51.5 ,3.5 ", TileCenter{-0.5, 51.5, 3.5}},
        {"two numbers", "121.5,25", std::nullopt},
        {"four numbers", "121.5,25,12,1", std::nullopt},
        {"a unit after a number", "121.5,25,12z", std::nullopt},
        {"empty piece", "121.5,,12", std::nullopt},
        {"longitude beyond 180", "180.5,25,12", std::nullopt},
        {"latitude outside the Web Mercator square", "121.5,86,12", std::nullopt},
        {"negative level", "121.5,25,-1", std::nullopt},
        {"level beyond 30", "121.5,25,31", std::nullopt},
        {"not a number", "nan,25,12", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto got = TileCenter::parse(row.text);
        // Has to be an ASSERT: a row that parses against expectation would otherwise go on to
        // dereference an empty expected value.
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << row.name;
        if (!got) continue;
        EXPECT_EQ(got->longitude, row.expected->longitude) << row.name;
        EXPECT_EQ(got->latitude, row.expected->latitude) << row.name;
        EXPECT_EQ(got->level, row.expected->level) << row.name;
        // Only rows that parsed get here, so format() has to give text that parse() accepts again;
        // the round trip compares the longitude alone.
        EXPECT_EQ(TileCenter::parse(got->format())->longitude, got->longitude) << "format reads back: " << row.name;
    }
}

TEST(TileCenter, AFoldersMetadataJsonNamesItAsTextOrAsATileJsonArray) {
    const test::TempFolder folder;
    // Each call writes the same file in the shared folder before reading it, so a case sees only
    // its own JSON. The "no file" check has to come before the first call.
    const auto center = [&](const std::string& json) {
        test::TempFolder::writeText(folder / TileCenter::kFolderFile, json);
        return TileCenter::readFromFolder(folder.path());
    };
    EXPECT_FALSE(TileCenter::readFromFolder(folder.path())) << "no file";
    EXPECT_EQ(center(R"({"name":"osm","center":"121.54,25.04,12"})")->level, 12);
    EXPECT_EQ(center(R"({"center":[121.54,25.04,13]})")->level, 13);
    EXPECT_FALSE(center(R"({"center":[121.54,25.04]})")) << "two numbers";
    EXPECT_FALSE(center(R"({"center":["121.54",25.04,13]})")) << "text in the array";
    EXPECT_FALSE(center(R"({"minzoom":"12"})")) << "no center";
    EXPECT_FALSE(center(R"(["center"])")) << "no object";
    EXPECT_FALSE(center(R"({"center":"121.54,25.04,12")")) << "cut short";
    // Leading blanks are legal in JSON and the object after them is well formed, so it is the size
    // that gets this file refused.
    EXPECT_FALSE(center(std::string(TileCenter::kMaxFileBytes + 1, ' ') + R"({"center":"1,2,3"})")) << "too large";
}

class TileCenterFileTest : public test::VirtualTimeFixture {};

TEST_F(TileCenterFileTest, AnMbTilesLayerReadsItsFilesCenter) {
    const test::TempFolder folder;
    const std::string named = folder / "named.mbtiles";
    const std::string bare = folder / "bare.mbtiles";
    {
        // The inner scope ends the life of both writers before the layers open the files.
        test::MbTilesFile file(named);
        file.meta("center", "121.5405,25.0385,12");
        test::MbTilesFile other(bare);
        other.meta("center", "121.5405,25.0385");
    }
    const auto layer = MbTilesLayer::overFile("A", named);
    ASSERT_TRUE(layer->getCenter());
    EXPECT_EQ(layer->getCenter()->level, 12);
    EXPECT_EQ(layer->getCenter()->longitude, 121.5405);
    EXPECT_FALSE(MbTilesLayer::overFile("B", bare)->getCenter()) << "an unreadable centre is none";
}

}  // namespace
}  // namespace vqmap

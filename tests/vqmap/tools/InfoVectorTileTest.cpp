/*
 * Checks the info tool on single Mapbox vector tiles: a gzip-compressed one as text, a plain one
 * as JSON, and one with invalid geometry that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.hpp"

namespace vqmap::test {
namespace {

// Has no slash at the end, so the paths below begin with one.
const std::string kMvt = VQMAP_MVT_FIXTURES;

// Counts as ogrinfo -ro -al -so gives them for the same tile (tests/vqmap/vectortiles/ogrinfo-real-world.txt).
TEST(InfoVectorTile, TextSummaryOfACompressedTile) {
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {kMvt + "/real-world/compressed/14-9384-9577.mvt.gz"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Only the start is compared: the first two of the nine layers, with their versions, extents,
    // geometry counts and keys.
    EXPECT_EQ(run.out.rfind("File: \"" + kMvt +
                                "/real-world/compressed/14-9384-9577.mvt.gz\"\n"
                                "Kind: Mapbox Vector Tile\nLayers: 9\n"
                                "Layer \"landuse\": version 2, extent 4096, 49 features (Polygon 49)\n"
                                "  Keys: \"class\" \"type\"\n"
                                "Layer \"waterway\": version 2, extent 4096, 1 features (LineString 1)\n",
                            0),
              0u)
        << run.out;
}

TEST(InfoVectorTile, JsonSummaryAndRefusal) {
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {"--json", kMvt + "/fixtures/019/tile.mvt"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared whole, so the order of the keys and the final newline count too.
    EXPECT_EQ(run.out, "{\"path\":\"" + kMvt +
                           "/fixtures/019/tile.mvt\",\"kind\":\"Mapbox Vector Tile\",\"layers\":[{\"name\":\"hello\","
                           "\"version\":2,\"extent\":4096,\"featureCount\":1,\"geometryTypes\":{\"Polygon\":1},"
                           "\"keys\":[\"hello\"]}]}\n");

    const ProgramRun refused = runProgram(VQMAP_INFO_EXE, {kMvt + "/fixtures/047/tile.mvt"});
    EXPECT_EQ(refused.status, 1);
    // The refusal leaves standard output empty, so no half description is printed before the
    // error.
    EXPECT_EQ(refused.out, "");
    // The vector tile format allows ClosePath only with a count of 1.
    EXPECT_NE(refused.err.find("ClosePath with count 2"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace vqmap::test

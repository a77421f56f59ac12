/*
 * Builds small .mbtiles files and checks how the info tool describes one of vector tiles and
 * refuses one of images. The description has two sources that may differ: the layers listed in the
 * metadata, and those found in a sample of tiles around the centre.
 */
#include <gtest/gtest.h>

#include <string>

#include "../layers/MbTilesFile.hpp"
#include "../layers/VectorTileBytes.hpp"
#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// A vector .mbtiles file of level 2 around the centre 0,0: its four middle tiles hold the land
// polygon (gzip blobs), the others are missing; the metadata lists two layers.
std::string vectorFile(const TempFolder& temp) {
    const std::string path = temp / "v.mbtiles";
    MbTilesFile file(path);
    file.meta("format", "pbf");
    file.meta("minzoom", "0");
    file.meta("maxzoom", "2");
    file.meta("center", "0,0,2");
    file.meta("json", R"({"vector_layers": [{"id": "land"}, {"id": "water"}]})");
    // Level 2 has columns and rows 0 to 3, so 1 and 2 are the middle ones. Counting rows from the
    // other end turns 1 into 2 and 2 into 1, so the same four tiles are filled either way.
    for (int x = 1; x <= 2; ++x) {
        for (int y = 1; y <= 2; ++y) file.put(2, x, y, gzipped(landTile()));
    }
    return path;
}

TEST(InfoVectorMbTiles, TheListedLayersAndWhatASampleOfTilesHolds) {
    TempFolder temp;
    const std::string path = vectorFile(temp);
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {path});
    ASSERT_EQ(run.status, 0) << run.err;
    // Nine tiles are asked for and four exist. "water" is listed but appears in no sampled tile,
    // so it gets no layer line; the land polygons carry no attributes, so nothing follows "Keys:".
    EXPECT_EQ(run.out, "File: \"" + path +
                           "\"\nKind: vector MBTiles (pbf)\nLevels: 0 to 2\nLayers listed: \"land\" \"water\"\n"
                           "Sample: 4 of 9 tiles at level 2 around the centre\n"
                           "Layer \"land\": 4 features in 4 tiles (Polygon 4)\n  Keys:\n");
    const ProgramRun json = runProgram(VQMAP_INFO_EXE, {"--json", path});
    ASSERT_EQ(json.status, 0) << json.err;
    // The metadata has no bounds entry, hence the null.
    EXPECT_EQ(json.out,
              "{\"path\":\"" + path +
                  "\",\"kind\":\"vector MBTiles\",\"minzoom\":0,\"maxzoom\":2,\"bounds\":null,"
                  "\"listedLayers\":[\"land\",\"water\"],\"sample\":{\"level\":2,\"asked\":9,\"found\":4},"
                  "\"layers\":[{\"name\":\"land\",\"tiles\":4,\"geometryTypes\":{\"Polygon\":4},\"keys\":[]}]}\n");
}

TEST(InfoVectorMbTiles, AFileOfImagesIsRefused) {
    TempFolder temp;
    {
        // The inner block ends the life of this object before the tool opens the file.
        MbTilesFile file(temp / "r.mbtiles");
        file.meta("format", "png");
    }
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {temp / "r.mbtiles"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("its format is \"png\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vqmap::test

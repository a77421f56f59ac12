/*
 * Opens vector tile sources from locations on the web and in a temporary folder, and checks what
 * each derives from its location: its kind, the address of a tile, the levels and bounds it
 * covers, and its layer names. A source that cannot serve tiles is still returned, with the reason
 * in getProblem(). The last test covers the text form of an address that names only a square of a
 * tile, written by format() and read back by parse().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MbTilesFile.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/layers/vector/VectorTileLoader.hpp"
#include "vqmap/layers/vector/VectorTileSource.hpp"

namespace vqmap {
namespace {

TEST(VectorTileSourceTest, AddressesOfEachKindOfSource) {
    test::TempFolder temp;
    // Level 1 stays empty and still counts towards the coverage, while "notes" is there to be
    // passed over because its name is not a number.
    std::filesystem::create_directories(temp.path() / "gz/3/5");
    std::filesystem::create_directories(temp.path() / "gz/1");
    std::filesystem::create_directories(temp.path() / "gz/notes");
    test::TempFolder::writeText(temp / "gz/3/5/2.mvt.gz", "x");
    {
        // The enclosing block destroys the writer before the source opens the same file.
        test::MbTilesFile file(temp / "v.mbtiles");
        file.meta("format", "pbf");
    }
    struct Row {
        const char* name;
        // {-y} counts rows from the south: at level 3 there are 8 rows, so row 2 becomes 8 - 1 - 2
        // = 5.
        std::string location;
        VectorTileSource::Kind kind;
        std::string address;  // of tile 3/5/2
    } rows[] = {
        {"a template, rows from the north and the south", "https://h/{z}/{x}/{y}-{-y}.pbf",
         VectorTileSource::Kind::Template, "https://h/3/5/2-5.pbf"},
        {"a template of files", temp / "{z}-{x}-{y}.mvt", VectorTileSource::Kind::Template, temp / "3-5-2.mvt"},
        {"a folder takes the ending of its files", temp / "gz", VectorTileSource::Kind::Folder,
         temp / "gz/3/5/2.mvt.gz"},
        {"an .mbtiles file", temp / "v.mbtiles", VectorTileSource::Kind::MbTiles,
         "mbtiles:" + temp.str() + "/v.mbtiles?z=3&x=5&y=2"},
    };
    for (const Row& row : rows) {
        const VectorTileSource source = VectorTileSource::open(row.location, 9);
        EXPECT_EQ(source.getKind(), row.kind) << row.name;
        EXPECT_EQ(source.address(3, 5, 2), row.address) << row.name;
        EXPECT_EQ(source.getProblem(), "") << row.name;
    }
    const VectorTileSource folder = VectorTileSource::open(temp / "gz");
    EXPECT_EQ(folder.getCoverage().minZoom, 1) << "numeric sub-folders only";
    EXPECT_EQ(folder.getCoverage().maxZoom, 3);
    // A template cannot be searched for its levels, so the highest one is the number passed to
    // open().
    EXPECT_EQ(VectorTileSource::open("https://h/{z}/{x}/{y}.pbf", 9).getCoverage().maxZoom, 9);
}

TEST(VectorTileSourceTest, AnMbTilesFileGivesItsLevelsBoundsAndLayersOrWhyItServesNone) {
    test::TempFolder temp;
    {
        test::MbTilesFile file(temp / "v.mbtiles");
        file.meta("format", "pbf");
        file.meta("minzoom", "4");
        file.meta("maxzoom", "14");
        // The bounds are a quarter of the world's width and height in Web Mercator. At level 3,
        // with 8 x 8 tiles, they cover columns 4 and 5 and rows 2 and 3.
        file.meta("bounds", "0,0,90,66.51326044311186");
        // The entry without an id and the bare number are skipped, and the rest keep their order.
        file.meta("json", R"({"vector_layers": [{"id": "water", "fields": {}}, {"id": "road"}, {"fields": {}}, 7]})");
        test::MbTilesFile png(temp / "r.mbtiles");
        png.meta("format", "png");
    }
    const VectorTileSource source = VectorTileSource::open(temp / "v.mbtiles");
    EXPECT_EQ(source.getProblem(), "");
    EXPECT_EQ(source.getCoverage().minZoom, 4);
    EXPECT_EQ(source.getCoverage().maxZoom, 14);
    // inBounds looks at the area alone: level 3 is below the file's minzoom of 4 and still passes.
    EXPECT_TRUE(source.getCoverage().inBounds(3, 4, 2));
    EXPECT_FALSE(source.getCoverage().inBounds(3, 3, 2));
    EXPECT_EQ(source.getLayerNames(), (std::vector<std::string>{"water", "road"}));

    EXPECT_NE(VectorTileSource::open(temp / "r.mbtiles").getProblem().find("format is \"png\""), std::string::npos);
    EXPECT_NE(VectorTileSource::open(temp / "missing.mbtiles").getProblem(), "");
    EXPECT_NE(VectorTileSource::open(temp.str()).getProblem(), "") << "a folder without tile folders";
}

TEST(VectorTileSourceTest, ACellsAddressNamesItsSquareOfTheTileAfterTheHash) {
    // The file name itself holds a hash, so parse() has to split at the last one.
    const VectorTileAddress address{"mbtiles:/a#b.mbtiles?z=14&x=1&y=2", 19, 5, 12, 30};
    EXPECT_EQ(address.format(), "mbtiles:/a#b.mbtiles?z=14&x=1&y=2#19/5/12/30");
    const auto read = VectorTileAddress::parse(address.format());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tile, address.tile) << "the last hash counts";
    EXPECT_EQ(read->level, 19);
    EXPECT_EQ(read->overzoom, 5);
    EXPECT_EQ(read->column, 12u);
    EXPECT_EQ(read->row, 30u);
    // Five levels down there are 32 columns and rows, numbered 0 to 31, so 32 is refused in either
    // place. The others have no hash, too few numbers, an overzoom out of range, a trailing slash
    // or a letter.
    for (const char* bad : {"t.pbf", "t.pbf#19/5/32/0", "t.pbf#19/5/0/32", "t.pbf#1/2/3", "t.pbf#1/25/0/0",
                            "t.pbf#1/-1/0/0", "t.pbf#1/0/0/0/", "t.pbf#a/0/0/0"})
        EXPECT_FALSE(VectorTileAddress::parse(bad)) << bad;
}

}  // namespace
}  // namespace vqmap

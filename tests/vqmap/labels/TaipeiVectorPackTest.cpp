/*
 * Checks the baked vector pack, and is compiled only when the build names one. One test weighs it
 * against the raster pack; the other takes the real path from pack to labels: read a tile, decode
 * it, extract candidates, place nine tiles together, then look for known names and their fonts.
 */
#ifdef VQMAP_VECTOR_PACK
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

#include "CityView.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"

namespace vqmap {

namespace {

// The cell of a level holding a longitude and latitude (Web Mercator, rows from the north).
std::pair<int, int> cellOf(double lon, double lat, int z) {
    // At level 12, n is 4096: longitude 121.52639 gives 3430.7 and latitude 25.05306 gives 1753.4,
    // so the cell is 3430, 1753. The casts drop the fraction, which is the position within the
    // cell.
    const double n = std::exp2(z), phi = lat * std::numbers::pi / 180;
    return {static_cast<int>((lon + 180) / 360 * n),
            static_cast<int>((1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n)};
}

}  // namespace

TEST(TaipeiVectorPack, IsAtMostAFifthOfTheRasterPack) {
    const std::string raster = VQMAP_DEFAULT_MBTILES;
    if (raster.empty()) GTEST_SKIP() << "the raster pack is not baked (a tile folder was named instead)";
    std::error_code vectorError, rasterError;
    const auto vectorBytes = std::filesystem::file_size(VQMAP_VECTOR_PACK, vectorError);
    const auto rasterBytes = std::filesystem::file_size(raster, rasterError);
    // With an error code file_size does not throw but returns the largest value, so both errors
    // are checked before the sizes are compared.
    ASSERT_FALSE(vectorError) << VQMAP_VECTOR_PACK << ": " << vectorError.message();
    ASSERT_FALSE(rasterError) << raster << ": " << rasterError.message();
    EXPECT_LE(vectorBytes * 5, rasterBytes) << vectorBytes << " bytes against " << rasterBytes;
}

// Taipei's 3x3 cells of level 12 drawn with the project's Taipei style: the places have their
// Chinese and English names, from the CJK font, none overlapping.
TEST(TaipeiVectorPack, PlacesChineseAndEnglishNamesOverTheCity) {
    const auto style = test::readStyleFile("taipei.json");
    ASSERT_TRUE(style);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(style->warnings.empty()) << style->warnings.front();
    const auto reader = MbTilesReader::open(VQMAP_VECTOR_PACK);
    ASSERT_TRUE(reader->getProblem().empty()) << reader->getProblem();
    EXPECT_EQ(reader->getMetadata().at("format"), "pbf");

    const int z = 12;
    const auto [cx, cy] = cellOf(121.52639, 25.05306, z);  // Taipei's place point
    const CandidateExtractor extractor(style);
    std::vector<TileInView> tiles;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            std::vector<std::uint8_t> bytes;
            std::string message;
            ASSERT_EQ(reader->readTile(z, cx - 1 + column, cy - 1 + row, 1 << 20, bytes, message),
                      MbTilesReader::Status::Ok)
                << message;
            const MvtDecodeResult decoded = MvtDecoder().decode(bytes);
            ASSERT_TRUE(decoded.ok()) << decoded.error;
            auto labels = std::make_shared<const TileLabels>(extractor.extract(*decoded.tile, z));
            // Offsets count from the block's north-west corner, so the middle cell starts at 512,
            // 512 and Taipei's point falls near 870, 722.
            tiles.push_back(
                {labels, z, cx - 1 + column, cy - 1 + row, 512.0 / labels->extent, column * 512.0, row * 512.0});
        }
    }
    const Placement placement = LabelPlacer().place(tiles, LabelView{0, 0, 1, 1536, 1536, z});
    std::set<std::string> names;
    for (const PlacedLabel& label : placement.labels) {
        names.insert(label.text);
        EXPECT_EQ(label.glyphs.text->missingGlyphs(), 0u) << label.text;
    }
    EXPECT_TRUE(names.count("台北市\nTaipei")) << "Taipei is not shown";
    EXPECT_TRUE(names.count("板橋區\nBanqiao")) << "Banqiao is not shown";
    // The full list will do here: with no earlier placement there are no labels on their way out.
    const auto taipei = std::find_if(placement.labels.begin(), placement.labels.end(),
                                     [](const PlacedLabel& l) { return l.text == "台北市\nTaipei"; });
    ASSERT_NE(taipei, placement.labels.end());
    EXPECT_EQ(taipei->glyphs.text->lineCount(), 2u);
    EXPECT_GT(taipei->glyphs.iconRadius, 0) << "the city dot";
    EXPECT_EQ(taipei->glyphs.text->families().front(), "WenQuanYi Micro Hei");
}

}  // namespace vqmap
#endif

#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/labels/CandidateExtractor.hpp"
#include "vqmap/labels/LabelPlacer.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/MvtFixtures.hpp"

namespace vqmap::test {

inline std::shared_ptr<const StyleDocument> readStyle(const std::string& text) {
    StyleReadResult read = StyleReader::read(text);
    EXPECT_TRUE(read.document) << read.error;
    return read.document ? std::make_shared<const StyleDocument>(std::move(*read.document)) : nullptr;
}

inline std::shared_ptr<const StyleDocument> readStyleFile(const std::string& name) {
    std::ifstream in(std::string(VQMAP_STYLES) + "/" + name, std::ios::binary);
    return readStyle({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// A block of a fixture city's tiles at one level, laid side by side as cells of tileSize pixels
// from map pixel (0, 0): cell (column, row) of the block shows tile (x0 + column, y0 + row).
struct CityView {
    static constexpr double kTileSize = 512;

    std::vector<TileInView> tiles;
    LabelView view;

    static CityView load(const char* city, int z, int x0, int y0, int columns, int rows,
                         const CandidateExtractor& extractor) {
        CityView city_view;
        city_view.view = {0, 0, 1, columns * kTileSize, rows * kTileSize, static_cast<double>(z)};
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const std::string name =
                    std::to_string(z) + "-" + std::to_string(x0 + column) + "-" + std::to_string(y0 + row) + ".mvt";
                const MvtDecodeResult decoded =
                    mvt_fixtures::decodeFile(mvt_fixtures::root() / "real-world" / city / name);
                EXPECT_TRUE(decoded.ok()) << name << ": " << decoded.error;
                if (!decoded.ok()) continue;
                auto labels = std::make_shared<const TileLabels>(extractor.extract(*decoded.tile, z));
                const double scale = kTileSize / labels->extent;
                city_view.tiles.push_back(
                    {labels, z, x0 + column, y0 + row, scale, column * kTileSize, row * kTileSize});
            }
        }
        return city_view;
    }
};

// Chicago's middle 3x3 tiles at level 13 (the fixture package has 2098..2102 x 3042..3047).
inline CityView chicago3x3(const CandidateExtractor& extractor) {
    return CityView::load("chicago", 13, 2099, 3043, 3, 3, extractor);
}

}  // namespace vqmap::test

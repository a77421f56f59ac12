/*
 * Draws a small hand-built vector tile through VectorTileRenderer and compares single pixels of
 * the bitmap with the colours of the style. The tile and the style must agree by name: the style's
 * source layers and its filter refer to the layer names and the tag written into the tile.
 * Geometry is given in units of a 4096 extent, so on a 256 pixel bitmap a tile coordinate divided
 * by 16 is the pixel to look at. Overzoomed views are checked the same way, after rescaling to the
 * square of the tile they show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {
namespace {

// Pixels are compared as alpha, red, green, blue. These are the opaque forms of the style's
// #00aa00 and #0000ff, so a changed colour there must be changed here too; a pixel nothing was
// drawn on reads 0.
constexpr std::uint32_t kLand = 0xFF00AA00;
constexpr std::uint32_t kRoad = 0xFF0000FF;

// Extent 4096: land is the top-left quadrant, a road runs across at y = 3136 (a little below three quarters down),
// a "kind" tag telling the two roads apart.
VectorTile sampleTile() {
    VectorTile tile;
    VectorTileLayer land("land", 2, 4096);
    land.beginFeature(1, VectorTileGeometryType::Polygon);
    // The ring lists its four corners without repeating the first. 2048 of 4096 is pixel 128 of
    // 256, so the land fills pixels 0 to 127 both ways.
    for (const TilePoint p : {TilePoint{0, 0}, TilePoint{2048, 0}, TilePoint{2048, 2048}, TilePoint{0, 2048}})
        land.addPoint(p);
    land.endPart();
    land.endPolygon();
    land.endFeature();
    tile.layers.push_back(std::move(land));
    // The last two arguments are the tables of keys and values that addTag points into by index:
    // addTag(0, 0) means kind = main, addTag(0, 1) means kind = path.
    VectorTileLayer road("road", 2, 4096, {"kind"},
                         {VectorTileValue::ofString("main"), VectorTileValue::ofString("path")});
    road.beginFeature(2, VectorTileGeometryType::LineString);
    // Both ends lie outside the extent, so no end of the line falls inside the bitmap.
    road.addPoint({-100, 3136});
    road.addPoint({4200, 3136});
    road.endPart();
    road.addTag(0, 0);
    road.endFeature();
    road.beginFeature(3, VectorTileGeometryType::LineString);
    // The path runs down x = 1024, which is pixel column 64.
    road.addPoint({1024, -100});
    road.addPoint({1024, 4200});
    road.endPart();
    road.addTag(0, 1);
    road.endFeature();
    tile.layers.push_back(std::move(road));
    return tile;
}

std::shared_ptr<const StyleDocument> sampleStyle() {
    const char* json = R"({"version": 8, "sources": {"s": {"type": "vector"}}, "layers": [
        {"id": "land", "type": "fill", "source": "s", "source-layer": "land", "paint": {"fill-color": "#00aa00"}},
        {"id": "main", "type": "line", "source": "s", "source-layer": "road", "filter": ["==", "kind", "main"],
         "paint": {"line-color": "#0000ff", "line-width": 4}},
        {"id": "labels", "type": "symbol", "source": "s", "source-layer": "road", "layout": {"text-field": "{kind}"}}]})";
    StyleReadResult read = StyleReader::read(json);
    EXPECT_TRUE(read.document) << read.error;
    return std::make_shared<const StyleDocument>(std::move(*read.document));
}

// Rows of device pixels that hold the road's colour in column x.
int roadRows(const BitmapData& bitmap, int x) {
    int rows = 0;
    // Only exact matches count, so a blended edge row would be missed. The road's centre at 3136 /
    // 16 = 196 is a whole pixel, and a width of 4 covers rows 194 to 197 completely.
    for (int y = 0; y < bitmap.getHeight(); ++y) rows += bitmap.getPixel32(x, y) == kRoad ? 1 : 0;
    return rows;
}

TEST(VectorTileRendererTest, FillsLinesAndFiltersLandWhereTheTileSaysAtTheCellsSize) {
    const VectorTileRenderer renderer(sampleStyle());
    const auto bitmap = renderer.draw(sampleTile(), VectorTileView{14, 256, 1});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->getWidth(), 256);
    EXPECT_EQ(bitmap->getPixel32(64, 64), kLand);
    EXPECT_EQ(bitmap->getPixel32(192, 64), 0u) << "outside the land, above the road: nothing";
    EXPECT_EQ(bitmap->getPixel32(192, 196), kRoad) << "the main road at y 3136 of 4096";
    // Column 64 is where the path would be, and row 150 is below the land's edge at 128 and above
    // the road, so only the path or a label could colour this pixel.
    EXPECT_EQ(bitmap->getPixel32(64, 150), 0u) << "the path is filtered out, and symbols are not drawn";
    EXPECT_EQ(roadRows(*bitmap, 200), 4);
}

// A circle layer just below a symbol layer of its source layer is the label's icon, drawn by the
// labels beside the text; any other circle layer is the renderer's.
TEST(VectorTileRendererTest, CirclesServingAsLabelIconsAreLeftToTheLabels) {
    VectorTile tile;
    VectorTileLayer places("places", 2, 4096, {"name"}, {VectorTileValue::ofString("Here")});
    places.beginFeature(1, VectorTileGeometryType::Point);
    // The middle of the extent, which is pixel (128, 128), the one that drawn() reads back.
    places.addPoint({2048, 2048});
    places.endPart();
    places.addTag(0, 0);
    places.endFeature();
    tile.layers.push_back(std::move(places));
    // Puts the given layer objects into a complete style, draws the tile with it and returns the
    // centre pixel, which a dot of radius 6 covers.
    const auto drawn = [&](const char* layers) {
        const std::string json =
            std::string(R"({"version": 8, "sources": {"s": {"type": "vector"}}, "layers": [)") + layers + "]}";
        StyleReadResult read = StyleReader::read(json);
        EXPECT_TRUE(read.document) << read.error;
        const VectorTileRenderer renderer(std::make_shared<const StyleDocument>(std::move(*read.document)));
        return renderer.draw(tile, VectorTileView{14, 256, 1})->getPixel32(128, 128);
    };
    constexpr const char* kDot = R"({"id": "dot", "type": "circle", "source": "s", "source-layer": "places",
        "paint": {"circle-radius": 6, "circle-color": "#0000ff"}})";
    constexpr const char* kName = R"({"id": "name", "type": "symbol", "source": "s", "source-layer": "places",
        "layout": {"text-field": "{name}"}})";
    EXPECT_EQ(drawn(kDot), kRoad) << "a circle layer on its own";
    // Style layers are listed from bottom to top, so the dot written first lies below the symbol;
    // the next check swaps the two.
    EXPECT_EQ(drawn((std::string(kDot) + "," + kName).c_str()), 0u) << "the icon of the symbol above it";
    EXPECT_EQ(drawn((std::string(kName) + "," + kDot).c_str()), kRoad) << "a circle above the symbol";
}

// A cell past the tile's level shows its square of the tile, scaled as geometry: the road stays
// as wide in pixels, and the land's edge falls where the scaled geometry puts it.
TEST(VectorTileRendererTest, AnOverzoomedCellShowsItsSquareOfTheTileWithLinesOfTheSameWidth) {
    const VectorTileRenderer renderer(sampleStyle());
    // The last three numbers of a view are the levels below the tile, then the column and row of
    // the square. {15, 256, 1, 1, 1, 1} shows 2048 to 4096 both ways, with the road at (3136 -
    // 2048) / 8 = 136. Five levels down a square is 128 units wide, row 24 starts at 3072, and the
    // road lands at 64 * 2 = 128.
    struct Row {
        const char* name;
        VectorTileView view;
        std::uint32_t topLeft;
        int roadRowsAt200;
    } rows[] = {
        {"top-left quarter is all land", {15, 256, 1, 1, 0, 0}, kLand, 0},
        {"bottom-right quarter holds the road half way down", {15, 256, 1, 1, 1, 1}, 0, 4},
        {"ratio 2 doubles the bitmap and the width", {15, 256, 2, 1, 1, 1}, 0, 8},
        {"five levels down, the road still 4 pixels", {19, 256, 1, 5, 31, 24}, 0, 4},
    };
    for (const Row& row : rows) {
        const auto bitmap = renderer.draw(sampleTile(), row.view);
        ASSERT_TRUE(bitmap) << row.name;
        EXPECT_EQ(bitmap->getWidth(), row.view.bitmapSide()) << row.name;
        EXPECT_EQ(bitmap->getPixel32(2, 2), row.topLeft) << row.name;
        EXPECT_EQ(roadRows(*bitmap, 200), row.roadRowsAt200) << row.name;
    }
}

}  // namespace
}  // namespace vqmap

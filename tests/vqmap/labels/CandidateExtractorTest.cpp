/*
 * Runs hand-made tiles and one real city tile through a style and checks the label candidates that
 * come out. A style is parsed first and given to an extractor, which turns a tile and a zoom level
 * into a list of candidates. The tests read that list by position, so they rely on candidates
 * coming in style layer order and, within a layer, in feature order. Adding or moving a layer or
 * feature in the shared tile or style therefore shifts the expected indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "CityView.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {

namespace {

// A tile of two layers: "places" (points with the tags given) and "roads" (one two-part line named Main St).
VectorTile makeTile() {
    // Tags are pairs of indices, key first and value second, into the two tables given to the
    // layer's constructor: addTag(3, 5) gives Taipei rank = 3. Reordering either table changes
    // what the addTag calls below mean.
    VectorTile tile;
    VectorTileLayer places(
        "places", 2, 4096, {"name", "name_zh", "type", "rank"},
        {VectorTileValue::ofString("Taipei"), VectorTileValue::ofString("台北市"), VectorTileValue::ofString("city"),
         VectorTileValue::ofString("town"), VectorTileValue::ofString("Banqiao"), VectorTileValue::ofInt(3)});
    places.beginFeature(std::nullopt, VectorTileGeometryType::Point);  // Taipei: both names, a city
    places.addPoint({1000, 1000});
    places.endPart();
    places.addTag(0, 0), places.addTag(1, 1), places.addTag(2, 2), places.addTag(3, 5);
    places.endFeature();
    places.beginFeature(std::nullopt, VectorTileGeometryType::Point);  // Banqiao: no Chinese name, a town
    places.addPoint({3000, 3000});
    places.endPart();
    // With no rank tag there is nothing for symbol-sort-key to read, which is why this feature's
    // sort key is expected to be infinite.
    places.addTag(0, 4), places.addTag(2, 3);
    places.endFeature();
    tile.layers.push_back(std::move(places));
    VectorTileLayer roads("roads", 2, 4096, {"name"}, {VectorTileValue::ofString("Main St")});
    roads.beginFeature(std::nullopt, VectorTileGeometryType::LineString);
    roads.addPoint({0, 2048}), roads.addPoint({4096, 2048});
    roads.endPart();
    roads.addPoint({0, 100}), roads.addPoint({500, 100});
    roads.endPart();
    roads.addTag(0, 0);
    roads.endFeature();
    tile.layers.push_back(std::move(roads));
    return tile;
}

// Layers count from 0 in the order written: dots 0, names 1, english 2, streets 3. The tile has no
// name:zh-Hant, so coalesce has to move on to name_zh, and to name where that is absent as well.
constexpr const char* kStyle = R"json({"version": 8, "sources": {"s": {"type": "vector"}}, "layers": [
    {"id": "dots", "type": "circle", "source": "s", "source-layer": "places",
     "paint": {"circle-radius": 4, "circle-color": "#ff0000"}},
    {"id": "names", "type": "symbol", "source": "s", "source-layer": "places",
     "layout": {"text-field": ["coalesce", ["get", "name:zh-Hant"], ["get", "name_zh"], ["get", "name"]],
                "text-size": ["match", ["get", "type"], "city", 20, 12], "text-anchor": "left",
                "text-offset": [0.5, -1], "symbol-sort-key": ["get", "rank"], "text-optional": true},
     "paint": {"text-color": "#102030", "text-halo-color": "#ffffff", "text-halo-width": 1.5}},
    {"id": "english", "type": "symbol", "source": "s", "source-layer": "places", "minzoom": 12,
     "layout": {"text-field": "{name} ({type})"}},
    {"id": "streets", "type": "symbol", "source": "s", "source-layer": "roads",
     "layout": {"text-field": "{name}", "symbol-placement": "line", "symbol-spacing": 400}}]})json";

}  // namespace

TEST(CandidateExtractor, EvaluatesTheTextPropertiesOfEachFeature) {
    const auto style = test::readStyle(kStyle);
    ASSERT_TRUE(style);
    // Level 10 leaves names and streets: two places, then the two parts of the road, which fixes
    // the indices 0 to 3 used below.
    const TileLabels labels = CandidateExtractor(style).extract(makeTile(), 10);
    ASSERT_EQ(labels.candidates.size(), 4u);  // english is hidden below level 12; the road has two lines

    const LabelCandidate& taipei = labels.candidates[0];
    EXPECT_EQ(taipei.text, "台北市");
    EXPECT_EQ(taipei.layerIndex, 1u);
    EXPECT_EQ(taipei.sortKey, 3);
    EXPECT_EQ(taipei.anchor, TextAnchor::Left);
    // A city has text size 20, so the offset [0.5, -1] becomes 10 and -20.
    EXPECT_DOUBLE_EQ(taipei.offsetX, 10);  // ems times the size
    EXPECT_DOUBLE_EQ(taipei.offsetY, -20);
    EXPECT_TRUE(taipei.optional);
    // The style's #102030 carries no alpha and comes out opaque, with 0xFF in the top byte.
    EXPECT_EQ(taipei.argb, 0xFF102030u);
    EXPECT_EQ(taipei.haloArgb, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(taipei.haloWidth, 1.5);
    EXPECT_DOUBLE_EQ(taipei.iconRadius, 4);  // the circle layer just below is its icon
    EXPECT_EQ(taipei.iconArgb, 0xFFFF0000u);
    EXPECT_EQ(std::make_pair(taipei.x, taipei.y), std::make_pair(1000.0f, 1000.0f));

    const LabelCandidate& banqiao = labels.candidates[1];
    EXPECT_EQ(banqiao.text, "Banqiao");                            // coalesce falls through to name
    EXPECT_GT(taipei.shaped->height(), banqiao.shaped->height());  // size 20 against 12
    EXPECT_TRUE(std::isinf(banqiao.sortKey));

    const LabelCandidate& street = labels.candidates[2];
    EXPECT_EQ(street.kind, LabelCandidate::Kind::Line);
    // x and y alternate in one flat list, so a part of two points makes four floats.
    EXPECT_EQ(street.line, (std::vector<float>{0, 2048, 4096, 2048}));
    EXPECT_DOUBLE_EQ(street.spacing, 400);
    EXPECT_EQ(labels.candidates[3].line.size(), 4u);

    // Layer 0 is dots, the circles directly under names; layer 1 is names itself, a symbol layer.
    EXPECT_TRUE(CandidateExtractor::isLabelIcon(*style, 0));
    EXPECT_FALSE(CandidateExtractor::isLabelIcon(*style, 1));
}

TEST(CandidateExtractor, ReplacesTokensAndShapesEachTextOnce) {
    const auto style = test::readStyle(kStyle);
    ASSERT_TRUE(style);
    const CandidateExtractor extractor(style);
    const VectorTile tile = makeTile();
    const TileLabels first = extractor.extract(tile, 12);
    // At level 12 english takes part as well: two candidates from each of three layers, with the
    // english ones at 2 and 3.
    ASSERT_EQ(first.candidates.size(), 6u);
    EXPECT_EQ(first.candidates[2].text, "Taipei (city)");
    EXPECT_EQ(first.candidates[3].text, "Banqiao (town)");
    // The counter belongs to the class, not to one shaper, so only the difference counts and
    // nothing else may lay out text between the two readings.
    const auto before = TextShaper::layoutCount();
    const TileLabels again = extractor.extract(tile, 12);  // the same tile decoded again, say after overzoom
    EXPECT_EQ(TextShaper::layoutCount(), before);
    // Compares the pointers, not the contents: both runs must hand out the same shaped text.
    EXPECT_EQ(again.candidates[0].shaped, first.candidates[0].shaped);
}

// Sizes come from the tile's own properties here, as a style may take them: out-of-range ones are
// held in bounds (a huge halo or text would make huge images). A layer of another extent is put
// into the tile's first extent.
TEST(CandidateExtractor, HoldsOutsideSizesInBoundsAndPutsEveryLayerInOneExtent) {
    // The one property "size" drives text size, padding and halo width, so each feature of layer a
    // pushes all three out of range together.
    const auto style = test::readStyle(R"({"version": 8, "sources": {"s": {"type": "vector"}}, "layers": [
        {"id": "a", "type": "symbol", "source": "s", "source-layer": "a",
         "layout": {"text-field": "{name}", "text-size": ["get", "size"], "text-padding": ["get", "size"]},
         "paint": {"text-halo-width": ["get", "size"]}},
        {"id": "b", "type": "symbol", "source": "s", "source-layer": "b", "layout": {"text-field": "{name}"}}]})");
    ASSERT_TRUE(style);
    VectorTile tile;
    VectorTileLayer a("a", 2, 4096, {"name", "size"},
                      {VectorTileValue::ofString("Tiny"), VectorTileValue::ofDouble(-5),
                       VectorTileValue::ofString("Huge"), VectorTileValue::ofDouble(1e9)});
    for (std::uint32_t i = 0; i < 2; ++i) {
        a.beginFeature(std::nullopt, VectorTileGeometryType::Point);
        a.addPoint({100, 100});
        a.endPart();
        // Names sit at even value indices with their size right after: i = 0 takes values 0 and 1
        // (Tiny, -5), i = 1 takes 2 and 3 (Huge, 1e9).
        a.addTag(0, 2 * i), a.addTag(1, 2 * i + 1);
        a.endFeature();
    }
    tile.layers.push_back(std::move(a));
    VectorTileLayer b("b", 2, 512, {"name"}, {VectorTileValue::ofString("Scaled")});
    b.beginFeature(std::nullopt, VectorTileGeometryType::Point);
    b.addPoint({256, 64});
    b.endPart();
    b.addTag(0, 0);
    b.endFeature();
    tile.layers.push_back(std::move(b));

    const TileLabels labels = CandidateExtractor(style).extract(tile, 10);
    ASSERT_EQ(labels.candidates.size(), 3u);
    EXPECT_EQ(labels.extent, 4096u);
    EXPECT_GT(labels.candidates[0].shaped->height(), 0);  // size -5 taken as the smallest
    EXPECT_EQ(labels.candidates[0].padding, 0);
    EXPECT_LE(labels.candidates[1].shaped->height(), 2 * 256);  // size 1e9 held at the largest
    EXPECT_LE(labels.candidates[1].haloWidth, 32);
    // The first layer sets the extent to 4096, so the layer of extent 512 is scaled by 8: (256,
    // 64) becomes (2048, 512).
    EXPECT_EQ(std::make_pair(labels.candidates[2].x, labels.candidates[2].y), std::make_pair(2048.0f, 512.0f));
}

// As a worker-pool job would: four threads extract the same city tiles at once, each with a fresh
// shaper shared between them, and get what one thread gets.
TEST(CandidateExtractor, ExtractsOnSeveralThreadsAtOnceAsOnOne) {
    ASSERT_TRUE(mvt_fixtures::present());
    const auto style = test::readStyleFile("streets.json");
    ASSERT_TRUE(style);
    const MvtDecodeResult decoded =
        mvt_fixtures::decodeFile(mvt_fixtures::root() / "real-world/chicago/13-2100-3044.mvt");
    ASSERT_TRUE(decoded.ok());
    const TileLabels alone = CandidateExtractor(style).extract(*decoded.tile, 13);
    TextShaper shared;
    const CandidateExtractor extractor(style, shared);
    // Sized before any thread starts, so the references the threads write through stay valid, and
    // each thread has an element to itself.
    std::vector<TileLabels> results(4);
    std::vector<std::thread> threads;
    for (TileLabels& result : results) {
        threads.emplace_back([&] { result = extractor.extract(*decoded.tile, 13); });
    }
    // Every result has to be complete before the comparison reads it, and destroying a std::thread
    // that is still joinable would end the program.
    for (std::thread& t : threads) t.join();
    for (const TileLabels& result : results) {
        // The loop below uses one index for both lists, so a difference in length must stop the
        // test here.
        ASSERT_EQ(result.candidates.size(), alone.candidates.size());
        for (std::size_t i = 0; i < alone.candidates.size(); ++i) {
            EXPECT_EQ(result.candidates[i].text, alone.candidates[i].text);
            // Widths are compared instead of pointers because the threads used a different shaper
            // from the single run.
            EXPECT_EQ(result.candidates[i].shaped->width(), alone.candidates[i].shaped->width());
        }
    }
}

}  // namespace vqmap

/*
 * Checks that style JSON becomes a StyleDocument with the right sources, layers, property values
 * and warnings. The tests feed text to StyleReader::read, then query the document by id, by index
 * or by evaluating a property for a zoom and feature. They cover three outcomes: a sound style, a
 * style whose unsupported pieces are skipped with a warning, and text refused with an error and no
 * document. The last test reads the shipped streets style from disk and holds it against the layer
 * names of the fixture tiles.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestFeature.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace vqmap {
namespace {

using test::num;
using test::rgba;
using test::str;
using test::TestFeature;
using Id = StylePropertyId;

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed read the
// caller goes on with an empty document, so tests that index its layers should assert the count or
// use at().
StyleDocument readOrFail(const std::string& text) {
    StyleReadResult result = StyleReader::read(text);
    EXPECT_TRUE(result.document) << result.error;
    return result.document ? *result.document : StyleDocument();
}

TEST(StyleReaderRead, ReadsSourcesAndLayersInDrawingOrder) {
    const StyleDocument style = readOrFail(R"({"version": 8, "name": "t",
      "sources": {"osm": {"type": "vector", "tiles": ["https://example.test/{z}/{x}/{y}.pbf"], "minzoom": 2,
                          "maxzoom": 14, "bounds": [121, 24.9, 121.7, 25.3], "attribution": "OSM"},
                  "tj": {"type": "vector", "url": "https://example.test/tiles.json"}},
      "layers": [{"id": "bg", "type": "background", "paint": {"background-color": "white"}},
                 {"id": "roads", "type": "line", "source": "osm", "source-layer": "road", "minzoom": 10,
                  "maxzoom": 18, "layout": {"visibility": "visible"}},
                 {"id": "hidden", "type": "circle", "source": "osm", "source-layer": "poi",
                  "layout": {"visibility": "none"}}]})");
    EXPECT_EQ(style.name, "t");
    ASSERT_EQ(style.sources.size(), 2u);
    const StyleSource* osm = style.findSource("osm");
    ASSERT_TRUE(osm);
    EXPECT_EQ(osm->tiles, std::vector<std::string>{"https://example.test/{z}/{x}/{y}.pbf"});
    EXPECT_EQ(osm->minzoom, 2);
    EXPECT_EQ(osm->maxzoom, 14);
    EXPECT_EQ(osm->bounds, (Extent{121, 24.9, 121.7, 25.3}));
    EXPECT_EQ(osm->attribution, "OSM");
    EXPECT_EQ(style.findSource("tj")->url, "https://example.test/tiles.json");
    // The "tj" source states no maxzoom, so this is the default of 22.
    EXPECT_EQ(style.findSource("tj")->maxzoom, 22);
    ASSERT_EQ(style.layers.size(), 3u);
    EXPECT_EQ(style.layers[0].id, "bg");
    // The empty context carries no feature, which is enough for a constant colour.
    EXPECT_EQ(style.layers[0].color(Id::BackgroundColor, {}), (StyleColor{1, 1, 1, 1}));
    const StyleLayer& roads = style.layers[1];
    EXPECT_EQ(roads.type, StyleLayerType::Line);
    EXPECT_EQ(roads.source, "osm");
    EXPECT_EQ(roads.sourceLayer, "road");
    // The zoom range is half open: minzoom 10 is the first visible zoom, while maxzoom 18 is
    // already outside.
    EXPECT_FALSE(roads.visibleAt(9.99));
    EXPECT_TRUE(roads.visibleAt(10));
    EXPECT_FALSE(roads.visibleAt(18));
    // Zoom 12 is allowed for this layer, as it sets no limits; only its visibility of "none" hides
    // it.
    EXPECT_FALSE(style.findLayer("hidden")->visibleAt(12));
    EXPECT_TRUE(style.warnings.empty());
}

struct PropertyRow {
    std::string name;
    std::string property;  // of a line layer
    // Raw JSON of the property's value, spliced into the style text. An empty string leaves the
    // property out, which tests its default.
    std::string json;
    double zoom;
    StyleValue expected;
};

TEST(StyleLayerEvaluate, GivesZoomFunctionsAndDefaults) {
    const TestFeature feature({{"class", str("primary")}, {"lanes", num(4)}}, StyleFeature::GeometryType::LineString);
    // Linear stops clamp outside their range and interpolate inside: zoom 11 between [10, 1] and
    // [14, 5] gives 1 + 1/4 * 4 = 2. Values that cannot be blended hold the last stop reached, so
    // the cap stays "round" at 12 and turns "square" at exactly 14. With "property" the input is
    // the feature's value instead of the zoom: 4 lanes between [0, 0] and [8, 16] gives 8. Dash
    // arrays interpolate item by item. A result that does not fit, such as "primary" for a width
    // or colour, gives the property's default.
    const std::vector<PropertyRow> rows = {
        {"constant", "line-width", "3", 10, num(3)},
        {"stops linear below", "line-width", R"({"stops": [[10, 1], [14, 5]]})", 5, num(1)},
        {"stops linear between", "line-width", R"({"stops": [[10, 1], [14, 5]]})", 11, num(2)},
        {"stops linear above", "line-width", R"({"stops": [[10, 1], [14, 5]]})", 20, num(5)},
        // base 2 from 10 to 12 at 11: (2 - 1) / (4 - 1) = 1/3 of 0 to 3.
        {"stops with base", "line-width", R"({"base": 2, "stops": [[10, 0], [12, 3]]})", 11, num(1)},
        {"stops of colours", "line-color", R"({"stops": [[0, "#000"], [10, "#fff"]]})", 5, rgba(0.5, 0.5, 0.5, 1)},
        {"stops of an enum step", "line-cap", R"({"stops": [[10, "round"], [14, "square"]]})", 12, str("round")},
        {"stops of an enum above", "line-cap", R"({"stops": [[10, "round"], [14, "square"]]})", 14, str("square")},
        {"interval type", "line-width", R"({"type": "interval", "stops": [[10, 1], [14, 5]]})", 13, num(1)},
        {"property exponential", "line-width", R"({"property": "lanes", "stops": [[0, 0], [8, 16]]})", 0, num(8)},
        {"property categorical", "line-color",
         R"({"property": "class", "type": "categorical", "stops": [["primary", "red"]], "default": "blue"})", 0,
         rgba(1, 0, 0, 1)},
        {"property identity", "line-width", R"({"property": "lanes", "type": "identity"})", 0, num(4)},
        {"dash array constant", "line-dasharray", "[2, 1]", 0, StyleValue::ownedArray({num(2), num(1)})},
        {"dash array stops", "line-dasharray", R"({"stops": [[10, [1, 1]], [12, [3, 1]]]})", 11,
         StyleValue::ownedArray({num(2), num(1)})},
        {"expression colour from match", "line-color", R"(["match", ["get", "class"], "primary", "#f00", "#000"])", 0,
         rgba(1, 0, 0, 1)},
        {"expression of the wrong type falls back", "line-width", R"(["get", "class"])", 0, num(1)},
        {"colour text from a property", "line-color", R"(["get", "class"])", 0, rgba(0, 0, 0, 1)},
        {"unset gives the default", "line-opacity", "", 0, num(1)},
        {"default cap", "line-cap", "", 0, str("butt")},
        {"join", "line-join", R"("bevel")", 0, str("bevel")},
    };
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string paint = row.json.empty() ? "" : "\"" + row.property + "\": " + row.json;
        // These two belong to "layout" and the table's other properties to "paint". In the wrong
        // section a property is reported as unsupported, and the warning check below would fail,
        // so a new layout property in the table must be added here.
        const bool layout = row.property == "line-cap" || row.property == "line-join";
        const StyleDocument style =
            readOrFail(R"({"version": 8, "layers": [{"id": "l", "type": "line", "source": "s", )" +
                       std::string(layout ? "\"layout\"" : "\"paint\"") + ": {" + paint + "}}]}");
        ASSERT_TRUE(style.warnings.empty()) << style.warnings.front();
        const StylePropertyInfo* info = findStyleProperty(row.property);
        // Stops a misspelt property name in the table before info is dereferenced.
        ASSERT_TRUE(info);
        const StyleValue got = style.layers.at(0).evaluate(info->id, {row.zoom, &feature});
        // Colours need the tolerant comparison, as interpolated channels may be off by rounding.
        test::expectSameValue(got, row.expected);
    }
}

TEST(StyleReaderRead, WarnsOnceByNameForWhatItSkipsAndKeepsTheRest) {
    // Faults are planted at three levels: the style itself, its sources and its layers. Layers "a"
    // and "b" both set fill-pattern, to show that the repeat adds no second warning. Layer "c" has
    // line-width in the wrong section and again in the right one with a wrong type, which are two
    // different warnings.
    const StyleDocument style = readOrFail(R"({"version": 8, "transition": {"duration": 300},
      "sources": {"r": {"type": "raster", "tiles": ["x"]}, "v": {"type": "vector", "scheme": "tms"}},
      "layers": [{"id": "3d", "type": "fill-extrusion", "source": "v"},
                 {"id": "a", "type": "fill", "source": "v", "interactive": true,
                  "paint": {"fill-color": "red", "fill-pattern": "dots", "fill-translate": [1, 1], "line-color": "red"}},
                 {"id": "b", "type": "fill", "source": "v",
                  "paint": {"fill-pattern": "dots", "fill-opacity": ["pow", 2, 2]}},
                 {"type": "line"},
                 {"id": "c", "type": "line", "layout": {"line-width": 2}, "paint": {"line-width": "wide"}}]})");
    // The order is part of the check: sources come first, then layers as they stand in the array,
    // and the top-level "transition" last, although it precedes them in the text.
    const std::vector<std::string> expected = {
        "unsupported source type 'raster'",
        "unsupported source property 'scheme'",
        "unsupported layer type 'fill-extrusion'",
        "unsupported layer property 'interactive'",
        "unsupported paint property 'fill-pattern' of fill layers",
        "unsupported paint property 'fill-translate' of fill layers",
        "unsupported paint property 'line-color' of fill layers",
        "unsupported expression operator 'pow'",
        "a layer without an id was left out",
        "unsupported layout property 'line-width' of line layers",
        "property 'line-width': a string does not fit",
        "unsupported style property 'transition'",
    };
    EXPECT_EQ(style.warnings, expected);
    // Of five layers, the one of unsupported type and the one without an id are dropped; "a", "b"
    // and "c" stay, in that order.
    ASSERT_EQ(style.layers.size(), 3u);
    // The good colour is kept although its neighbours in the same paint object were skipped.
    EXPECT_EQ(style.layers[0].color(Id::FillColor, {}), (StyleColor{1, 0, 0, 1}));
    EXPECT_EQ(style.layers[1].number(Id::FillOpacity, {}), 1);  // the skipped expression leaves the default
    // Neither the misplaced 2 nor the string "wide" takes effect, which leaves the default width.
    EXPECT_EQ(style.layers[2].number(Id::LineWidth, {}), 1);
}

struct RefusedRow {
    std::string name;
    std::string text;
    std::string error;  // a piece of the error
};

TEST(StyleReaderRead, RefusesWhatIsNoStyleWithTheReason) {
    // Byte positions count from 0. In the first row the stray closing brace is byte 14; in the
    // second the text is 26 bytes long, so byte 26 is its end. Of 70 opening brackets, the 65th is
    // the first too deep, and it stands at byte 64. The later rows are well-formed JSON that is
    // refused for its content.
    const std::vector<RefusedRow> rows = {
        {"trailing comma", R"({"version": 8,})", "at byte 14"},
        {"cut short", R"({"version": 8, "layers": [)", "at byte 26"},
        {"not JSON at all", "style", "at byte 0"},
        {"empty", "", "at byte 0"},
        {"nested too deep", std::string(70, '[') + std::string(70, ']'), "nested deeper than 64 levels at byte 64"},
        {"a number beyond the double range", R"({"version": 8, "layers": [], "x": 1e800})", "number overflow"},
        {"an array", "[]", "JSON object"},
        {"no version", R"({"layers": []})", "version 8"},
        {"version 7", R"({"version": 7, "layers": []})", "version 8"},
        {"sources not an object", R"({"version": 8, "sources": []})", "'sources'"},
        {"layers not an array", R"({"version": 8, "layers": {}})", "'layers'"},
    };
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const StyleReadResult result = StyleReader::read(row.text);
        // A refusal gives no partial document, unlike the skipped pieces that only warn.
        EXPECT_FALSE(result.document);
        EXPECT_NE(result.error.find(row.error), std::string::npos) << result.error;
    }
}

// A file that cannot be opened yields an empty string, not an error, so the caller has to check
// for that. Binary mode keeps the bytes as they are on disk.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StyleReaderRead, ShippedStreetsStyleReadsWithNoWarningOverTheFixtureLayers) {
    const std::string text = readFile(std::string(VQMAP_STYLES) + "/streets.json");
    ASSERT_FALSE(text.empty()) << "missing " << VQMAP_STYLES << "/streets.json";
    const StyleDocument style = readOrFail(text);
    EXPECT_TRUE(style.warnings.empty()) << style.warnings.front();
    // Layer names of the real-world fixture tiles: `ogrinfo -ro -so -q <city>/<first tile>.mvt` for each city.
    const std::set<std::string> fixtureLayers = {"admin",     "building", "landcover",  "landuse", "place_label",
                                                 "poi_label", "road",     "road_label", "water",   "waterway"};
    for (const StyleLayer& layer : style.layers) {
        // Background layers draw no tile data, so they have no source layer to look up.
        if (layer.type == StyleLayerType::Background) continue;
        // A source layer that is misspelt in the style would otherwise just draw nothing; the
        // layer's id in the message tells where to look.
        EXPECT_TRUE(fixtureLayers.count(layer.sourceLayer)) << layer.id << " reads " << layer.sourceLayer;
        EXPECT_TRUE(style.findSource(layer.source)) << layer.id;
    }
    const StyleLayer* road = style.findLayer("road");
    // The calls below dereference road, so the test ends here if the style has lost that layer.
    ASSERT_TRUE(road);
    const TestFeature primary({{"class", str("primary")}}, StyleFeature::GeometryType::LineString);
    const TestFeature street({{"class", str("street")}}, StyleFeature::GeometryType::LineString);
    const TestFeature river({{"class", str("river")}}, StyleFeature::GeometryType::LineString);
    // The river has the same geometry type and key as the primary road, so only the value of
    // "class" can tell them apart.
    EXPECT_TRUE(road->filter.matches({14, &primary}));
    EXPECT_FALSE(road->filter.matches({14, &river}));
    EXPECT_EQ(road->color(Id::LineColor, {14, &primary}), *StyleColor::parse("#f7cf74"));
    // Compares two classes at one zoom instead of fixing widths, so the style can be retuned as
    // long as primary roads stay wider than streets.
    EXPECT_GT(road->number(Id::LineWidth, {16, &primary}), road->number(Id::LineWidth, {16, &street}));
    const StyleLayer* places = style.findLayer("place_label");
    const TestFeature city({{"type", str("city")}, {"name", str("Taipei")}}, StyleFeature::GeometryType::Point);
    // The label text comes from the feature's "name", so the evaluation needs the feature as well
    // as the zoom.
    EXPECT_EQ(places->evaluate(Id::TextField, {12, &city}), str("Taipei"));
    EXPECT_EQ(places->number(Id::TextSize, {12, &city}), 18);
}

}  // namespace
}  // namespace vqmap

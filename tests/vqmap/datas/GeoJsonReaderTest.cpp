/*
 * Reads GeoJSON from files and from texts and checks buffers, ids, tables, boxes, reference
 * systems and messages. The reader sorts geometries into a point, a line and a polygon buffer,
 * with ids and attribute tables in lists that run parallel to them. Problems have three outcomes:
 * an error refuses the whole text and leaves the buffers empty, a skipped entry drops one feature
 * or box, and an emptied entry notes a geometry or part without positions. Messages about
 * unreadable input begin with the byte where reading stopped. Several tests rest on exact byte
 * counts, so the helper texts that wrap features must keep their length.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

#include "XmlReaderTestSupport.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/GeoJsonReader.hpp"
#include "vqmap/datas/parsers/JsonSource.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

using xmltest::Shape;

// Expected figures from ogrinfo 3.6.2 on the same files:
//   ogrinfo -ro -al -so FILE                 (feature count, extent)
//   ogrinfo -ro -al -geom=SUMMARY FILE       (parts and points per feature)
// GDAL counts a feature of null geometry ("no geometry" in geojson_types) among its 8; the reader
// counts it in withoutGeometry. The GeometryCollection of geojson_types gives one geometry of
// each kind.
TEST(GeoJsonReader, ReadsAsOgrinfoDoes) {
    const struct {
        xmltest::FixtureRow row;
        std::size_t withoutGeometry;
    } rows[] = {
        // 3 points (point, multipoint of 2, the collection's), 3 lines (3 nodes; 2 + 3; 2), 3
        // polygon geometries (one face of 2 rings; 2 faces; one face).
        {{"geojson_types.geojson", {3, 0, 0, 4}, {3, 0, 4, 10}, {3, 4, 5, 22}, {121.0, 24.7, 121.9, 25.3}}, 1},
        // ogr2ogr -f GeoJSON -t_srs EPSG:3826 -lco COORDINATE_PRECISION=3 ... data/taipei/admin.geojson
        {{"geojson_admin_twd97.geojson", {}, {}, {8, 8, 9, 151}, {250000, 2721474.026, 351484.863, 2797722.693}}, 0},
        {{"geojson_antimeridian.geojson", {}, {}, {1, 2, 2, 10}, {-180, -20, 180, 20}}, 0},
        {{"geojson_feature.geojson", {}, {1, 0, 1, 2}, {}, {121.5, 25.0, 121.6, 25.1}}, 0},
        {{"geojson_polygon.geojson", {}, {}, {1, 1, 1, 4}, {121.5, 25.0, 121.6, 25.1}}, 0},
    };
    for (const auto& [row, withoutGeometry] : rows) {
        SCOPED_TRACE(row.file);
        const GeoJsonResult result = GeoJsonReader::readFile(xmltest::fixture(row.file));
        xmltest::expectAsOgrinfo(result, row);
        EXPECT_EQ(result.withoutGeometry, withoutGeometry);
        // Reading the same bytes from memory must give the same polygon coordinates as reading the
        // file; for the fixture with only a line, both lists are empty.
        EXPECT_EQ(GeoJsonReader::read(xmltest::fixtureText(row.file)).vqbFace->srcXs.vector,
                  result.vqbFace->srcXs.vector);
    }
}

// ogrinfo -ro -al geojson_types.geojson lists the first feature's fields as: id "p1", count
// (Integer) 7, ratio (Real) 0.25, open (Boolean) 1, note null, tags (StringList) a,b, meta
// (String(JSON)), big (Integer64, clamped to 9223372036854775807: kept here as written).
TEST(GeoJsonReader, PropertiesKeepTheirJsonTypes) {
    const GeoJsonResult result = GeoJsonReader::readFile(xmltest::fixture("geojson_types.geojson"));
    // Stops the test here if the reading failed, because the lookups below need filled lists.
    ASSERT_TRUE(result.ok()) << result.error->message;
    const Attributes& first = *result.dataPoint.at(0);
    EXPECT_EQ(result.idPoint.at(0), "p1");
    EXPECT_EQ(result.idPoint.at(1), "2");
    EXPECT_EQ(result.idLine.at(0), "");
    EXPECT_EQ(*first.getValue("name")->asText(), "point");
    EXPECT_EQ(*first.getValue("count")->asNumber(), 7);
    EXPECT_EQ(*first.getValue("ratio")->asNumber(), 0.25);
    EXPECT_EQ(*first.getValue("open")->asBool(), true);
    // A null property keeps its key but has an absent value, which is not the same as a property
    // that was not there.
    EXPECT_TRUE(first.exists("note"));
    EXPECT_TRUE(first.getValue("note")->isAbsent());
    // Arrays and objects become their JSON text without added spaces. The 2.50 below keeps its
    // last zero, so numbers inside are not parsed and printed anew.
    EXPECT_EQ(*first.getValue("tags")->asText(), R"(["a","b"])");
    EXPECT_EQ(*first.getValue("meta")->asText(), R"({"k":[1,2.50,{"z":"é\u000a"}]})");
    // The number is above 9223372036854775807 and has more digits than a double can hold, so it is
    // kept as text to lose none.
    EXPECT_EQ(*first.getValue("big")->asText(), "12345678901234567890");
    EXPECT_EQ(*first.getValue("zh")->asText(), "臺北");
    // The collection's three kinds share one table.
    EXPECT_EQ(result.dataPoint.at(2), result.dataLine.at(2));
    EXPECT_EQ(result.dataPoint.at(2), result.dataFace.at(2));
}

// A clockwise exterior (the RFC asks for counter-clockwise on output only) is still the exterior.
TEST(GeoJsonReader, RingsKeepTheirOrderWhateverTheirWinding) {
    const GeoJsonResult result = GeoJsonReader::readFile(xmltest::fixture("geojson_types.geojson"));
    ASSERT_TRUE(result.ok());
    const auto polygon = result.vqbFace->getGeometryAt(0);
    // One point between exterior and hole, one inside the hole: were the rings swapped or told
    // apart by their winding, these two answers would change.
    EXPECT_TRUE(polygon->containPoint(121.02, 25.02));
    EXPECT_FALSE(polygon->containPoint(121.1, 25.1));  // in the hole
    Extent box;
    result.vqbFace->getExtentAt(0, box);
    EXPECT_EQ(box, (Extent{121.0, 25.0, 121.2, 25.2}));
}

TEST(GeoJsonReader, KeepsABoxAcrossTheAntimeridian) {
    const GeoJsonResult across = GeoJsonReader::readFile(xmltest::fixture("geojson_antimeridian.geojson"));
    ASSERT_TRUE(across.ok());
    ASSERT_TRUE(across.bbox);
    // West 170 is greater than east -170, and the box is kept like that instead of being sorted,
    // since sorting would turn 20 degrees across the line into 340 the other way round. Code that
    // uses the box has to ask bboxCrossesAntimeridian() first.
    EXPECT_EQ(*across.bbox, (Extent{170, -20, -170, 20}));
    EXPECT_TRUE(across.bboxCrossesAntimeridian());
    // Six values are two corners with a height each, so four and six are taken and five are not.
    // South 5 above north 4 is refused, although west above east is allowed for a box across the
    // antimeridian.
    const struct {
        const char* name;
        const char* bbox;
        bool kept;
    } rows[] = {
        {"plain", "[1, 2, 3, 4]", true},
        {"with heights", "[1, 2, 0, 3, 4, 9]", true},
        {"five values", "[1, 2, 3, 4, 5]", false},
        {"south above north", "[1, 5, 3, 4]", false},
        {"not numbers", "[1, 2, \"3\", 4]", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GeoJsonResult result = GeoJsonReader::read(std::string(R"({"type":"FeatureCollection","bbox":)") +
                                                         row.bbox + R"(,"features":[]})");
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.bbox.has_value(), row.kept);
        // A refused box is noted as skipped and does not spoil the rest: the result is still ok.
        EXPECT_EQ(result.skipped.count(), row.kept ? 0u : 1u);
    }
}

TEST(GeoJsonReader, TakesACrsTheEngineKnows) {
    // The crs stands after the features on purpose: the reader meets it only when the point has
    // already been read, so it cannot settle the system up front.
    const auto point = [](const std::string& crs) {
        return GeoJsonReader::read(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                                   R"("geometry":{"type":"Point","coordinates":[1,2]}}],"crs":)" +
                                   crs + "}");
    };
    const struct {
        const char* name;
        std::string crs;
        const char* code;  // nullptr: refused
    } rows[] = {
        {"urn", R"({"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::3826"}})", "EPSG:3826"},
        {"short", R"({"type":"name","properties":{"name":"EPSG:3828"}})", "EPSG:3828"},
        {"CRS84", R"({"type":"name","properties":{"name":"urn:ogc:def:crs:OGC:1.3:CRS84"}})", "EPSG:4326"},
        {"3857 is the engine's 900913", R"({"type":"name","properties":{"name":"EPSG:3857"}})", "EPSG:900913"},
        {"EPSG type", R"({"type":"EPSG","properties":{"code":3826}})", "EPSG:3826"},
        {"null", "null", "EPSG:4326"},
        {"unknown code", R"({"type":"name","properties":{"name":"EPSG:3395"}})", nullptr},
        {"a link", R"({"type":"link","properties":{"href":"http://example.com/crs"}})", nullptr},
        {"no name", R"({"type":"name","properties":{}})", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GeoJsonResult result = point(row.crs);
        if (row.code) {
            ASSERT_TRUE(result.ok()) << result.error->message;
            EXPECT_EQ(result.srsCode, row.code);
            EXPECT_EQ(result.vqbPoint->geomCount, 1);
        } else {
            ASSERT_FALSE(result.ok());
            // The point was read before the crs was refused, so the buffer has to be emptied
            // again; coordinates of an unknown system must not be left behind.
            EXPECT_EQ(result.vqbPoint->geomCount, 0);
            EXPECT_NE(result.error->message.find("crs"), std::string::npos) << result.error->message;
        }
    }
    const GeoJsonResult twd97 = GeoJsonReader::readFile(xmltest::fixture("geojson_admin_twd97.geojson"));
    // srsCode is the engine's short form, while crsName keeps the name as the file has it.
    EXPECT_EQ(twd97.srsCode, "EPSG:3826");
    EXPECT_EQ(twd97.crsName, "urn:ogc:def:crs:EPSG::3826");
    const GeoJsonResult unknown = GeoJsonReader::readFile(xmltest::fixture("geojson_crs_unknown.geojson"));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error->message,
              "byte 37: crs \"urn:ogc:def:crs:EPSG::3395\" is not a reference system of the engine");
}

// The text before the first feature is 40 bytes long. The offsets expected below count on this, so
// a change here changes them as well.
std::string collectionOf(const std::string& features) {
    return R"({"type":"FeatureCollection","features":[)" + features + "]}";
}
// Names the feature "x"; the messages about a feature repeat that name after its number.
std::string featureOf(const std::string& geometry) {
    return R"({"type":"Feature","properties":{"name":"x"},"geometry":)" + geometry + "}";
}

// Texts that cannot be read at all: the message names the byte where the reading stopped.
TEST(GeoJsonReader, RefusesWhatIsNotGeoJsonWithTheOffset) {
    // The text before these brackets in the row below is 36 bytes long and has already opened 2
    // objects. The 63rd bracket is therefore level 65, the first beyond 64, at byte 36 + 63 = 99.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    // An offset is the number of bytes read when the fault shows. A missing or foreign top-level
    // type shows only at the closing brace, since members may come in any order: byte 15 is the
    // end of the text without a type. In the text with "tru" it is 40 + 3 + 1 = 44, the bracket
    // that cuts the literal short.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } rows[] = {
        {"empty", "", "byte 0: not JSON: syntax error while parsing value - unexpected end of input"},
        {"cut", R"({"type":"FeatureCollection","features":[)", "byte 40: not JSON: syntax error while parsing value"},
        {"bad literal", R"({"type":"FeatureCollection","features":[tru]})", "byte 44: not JSON: syntax error"},
        {"trailing text", R"({"type":"Point","coordinates":[1,2]} x)", "byte 38: not JSON: syntax error"},
        {"number overflow", R"({"type":"Point","coordinates":[1e400,2]})", "byte 36: not JSON: number overflow"},
        {"an array", "[1, 2]", "byte 1: not GeoJSON: the text is not an object"},
        {"a number", "12", "byte 2: not GeoJSON: the text is not an object"},
        {"no type", R"({"features":[]})", "byte 15: not GeoJSON: the top-level object has no \"type\""},
        {"another type", R"({"type":"Topology"})", "byte 19: not GeoJSON: the top-level type is \"Topology\""},
        {"nested too deep", R"({"type":"Feature","properties":{"a":)" + deep + "}}",
         "byte 99: nested deeper than 64 levels"},
        {"bad UTF-8", "{\"type\":\"Feature\",\"properties\":{\"a\":\"\xC3\"}}",
         "byte 39: not JSON: syntax error while parsing value - invalid string: ill-formed UTF-8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GeoJsonResult result = GeoJsonReader::read(row.text);
        ASSERT_FALSE(result.ok());
        // rfind() with position 0 tests for a prefix, so the rows can leave out the tail of the
        // JSON library's message.
        EXPECT_EQ(result.error->message.rfind(row.message, 0), 0u) << result.error->message;
        // A refused text leaves no nodes in any buffer, even if some had been read before the
        // fault.
        EXPECT_EQ(result.vqbPoint->nodeCount + result.vqbLine->nodeCount + result.vqbFace->nodeCount, 0);
    }
}

// Features that cannot be read are skipped whole, the others kept; the message names the feature
// and the byte where the fault was found.
TEST(GeoJsonReader, SkipsBadFeaturesWithTheOffset) {
    const std::string good = featureOf(R"({"type":"Point","coordinates":[1,2]})");
    const struct {
        const char* name;
        std::string feature;
        const char* message;
    } rows[] = {
        {"one value", featureOf(R"({"type":"Point","coordinates":[1]})"), "a position of one value"},
        {"text value", featureOf(R"({"type":"Point","coordinates":[1,"2"]})"), "a value that is not a number"},
        {"nested unlike the type", featureOf(R"({"type":"Point","coordinates":[[1,2]]})"), "nested unlike the type's"},
        {"uneven depth", featureOf(R"({"type":"MultiPoint","coordinates":[[1,2],[[3,4]]]})"), "different depths"},
        {"too deep", featureOf(R"({"type":"MultiPolygon","coordinates":[[[[[1,2]]]]]})"), "deeper than a MultiPolygon"},
        {"unknown type", featureOf(R"({"type":"Circle","coordinates":[1,2]})"), "\"Circle\": not a geometry type"},
        {"no type", featureOf(R"({"coordinates":[1,2]})"), "a geometry without \"type\""},
        {"no coordinates", featureOf(R"({"type":"LineString"})"), "\"LineString\": no coordinates"},
        {"bad member of a collection", featureOf(R"({"type":"GeometryCollection","geometries":[{"type":"Point"}]})"),
         "\"Point\": no coordinates"},
        {"not a Feature", R"({"type":"Place","geometry":{"type":"Point","coordinates":[1,2]}})", "not a Feature"},
        {"not an object", "7", "not an object"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The bad feature stands between two good ones, so the count of 2 shows that the reader
        // finds its way back after the fault as well as before it.
        const GeoJsonResult result = GeoJsonReader::read(collectionOf(good + "," + row.feature + "," + good));
        ASSERT_TRUE(result.ok()) << result.error->message;
        EXPECT_EQ(result.vqbPoint->geomCount, 2);
        EXPECT_EQ(result.vqbPoint->nodeCount, 2);
        ASSERT_EQ(result.skipped.count(), 1u);
        const XmlIssue& issue = result.skipped.list()[0];
        // The message has the name only for rows built with featureOf(); the features written out
        // in full have none, and their message goes from the number straight to "skipped".
        EXPECT_EQ(issue.message.rfind(row.feature.find("\"x\"") == std::string::npos ? "Feature 1 skipped: "
                                                                                     : "Feature 1 \"x\" skipped: ",
                                      0),
                  0u)
            << issue.message;
        EXPECT_NE(issue.message.find(row.message), std::string::npos) << issue.message;
        // The offset must fall within the bad feature. It starts after the 40 bytes of the
        // opening, the first good feature and a comma, and so ends at good.size() + 41 + its own
        // size.
        EXPECT_GT(issue.offset, static_cast<std::ptrdiff_t>(good.size() + 40));
        EXPECT_LE(issue.offset,
                  static_cast<std::ptrdiff_t>(good.size() + 42 + row.feature.size()));  // a number ends a byte on
    }
}

TEST(GeoJsonReader, ReadsMembersInAnyOrderAndEmptyGeometries) {
    // An empty geometry is no fault: it goes to emptied, and the feature counts as withoutGeometry
    // only if nothing else is left of it. An empty part beside a good one leaves a line of 1 part
    // and 2 nodes, but an empty exterior takes its whole polygon along, hole included, as a hole
    // cannot stand alone.
    const struct {
        const char* name;
        std::string text;
        Shape points, lines;
        std::size_t withoutGeometry;
        std::size_t emptied = 0;
    } rows[] = {
        {"type last everywhere",
         R"({"features":[{"geometry":{"coordinates":[[1,2],[3,4]],"type":"LineString"},"type":"Feature"}],)"
         R"("type":"FeatureCollection"})",
         {},
         {1, 0, 1, 2},
         0},
        {"a bare collection",
         R"({"geometries":[{"type":"Point","coordinates":[1,2]}],"type":"GeometryCollection"})",
         {1, 0, 0, 1},
         {},
         0},
        {"foreign members skipped",
         collectionOf(featureOf(R"({"type":"Point","coordinates":[1,2],"x":{"y":[[]]}})")),
         {1, 0, 0, 1},
         {},
         0},
        {"empty point", collectionOf(featureOf(R"({"type":"Point","coordinates":[]})")), {}, {}, 1, 1},
        {"empty part",
         collectionOf(featureOf(R"({"type":"MultiLineString","coordinates":[[],[[1,2],[3,4]]]})")),
         {},
         {1, 0, 1, 2},
         0,
         1},
        {"empty exterior",
         collectionOf(featureOf(R"({"type":"Polygon","coordinates":[[],[[1,2],[3,4],[1,2]]]})")),
         {},
         {},
         1,
         1},
        {"absent geometry", collectionOf(R"({"type":"Feature","properties":null})"), {}, {}, 1},
        {"empty collection", collectionOf(featureOf(R"({"type":"GeometryCollection","geometries":[]})")), {}, {}, 1},
        {"features of a single Feature are foreign",
         R"({"features":[)" + featureOf(R"({"type":"Point","coordinates":[1,2]})") +
             R"(],"type":"Feature","geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}})",
         {},
         {1, 0, 1, 2},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GeoJsonResult result = GeoJsonReader::read(row.text);
        ASSERT_TRUE(result.ok()) << result.error->message;
        // The message after << is evaluated only when the check fails, so list()[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(result.skipped.empty()) << result.skipped.list()[0].message;
        EXPECT_EQ(xmltest::shapeOf(*result.vqbPoint), row.points);
        EXPECT_EQ(xmltest::shapeOf(*result.vqbLine), row.lines);
        EXPECT_EQ(result.withoutGeometry, row.withoutGeometry);
        ASSERT_EQ(result.emptied.count(), row.emptied);
        // Each row with an emptied geometry is built with featureOf() and has one feature, hence
        // the number 0 and the name "x".
        if (row.emptied > 0) {
            EXPECT_EQ(result.emptied.list()[0].message.rfind("Feature 0 \"x\": an empty ", 0), 0u)
                << result.emptied.list()[0].message;
        }
    }
}

// The file is read in chunks: a text several chunks long reads the same from a file, a fault past
// the first chunk is reported at its offset in the file, and only regular files are opened.
TEST(GeoJsonReader, StreamsFilesInChunks) {
    test::TempFolder folder;
    std::string features;
    // Adds points until the text is at least three chunks long, so features are bound to lie
    // across chunk borders. Each x is different, so a chunk lost or read twice would show in the
    // comparison below.
    for (int i = 0; features.size() < 3 * JsonSource::CHUNK; ++i) {
        if (i > 0) features += ",\n";
        features += featureOf(R"({"type":"Point","coordinates":[)" + std::to_string(i) + ".125, 2]}");
    }
    const std::string text = collectionOf(features);
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(folder.path() / "big.geojson", std::ios::binary) << text;
    const GeoJsonResult fromFile = GeoJsonReader::readFile(folder.path() / "big.geojson");
    ASSERT_TRUE(fromFile.ok()) << fromFile.error->message;
    EXPECT_EQ(fromFile.vqbPoint->srcXs.vector, GeoJsonReader::read(text).vqbPoint->srcXs.vector);

    std::string cut = text;
    // The text ends in "2]}}]}", so the fifth byte from the end is the bracket that closes the
    // coordinates of the last point. A brace in its place breaks the JSON in the last chunk.
    cut[text.size() - 5] = '}';
    std::ofstream(folder.path() / "cut.geojson", std::ios::binary) << cut;
    const GeoJsonResult broken = GeoJsonReader::readFile(folder.path() / "cut.geojson");
    ASSERT_FALSE(broken.ok());
    // The changed byte has index size - 5, and offsets count bytes from 1, which gives size - 4.
    // An offset counted within the last chunk would be far smaller.
    EXPECT_EQ(broken.error->offset, static_cast<std::ptrdiff_t>(text.size() - 4)) << broken.error->message;

    // Opening a pipe that nobody writes to normally blocks, so a reader that opened it like a file
    // could hang the test here.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.geojson").c_str(), 0600), 0);
    // A pipe, a missing file and a folder are refused before anything is read, so the message
    // starts at byte 0.
    for (const char* name : {"pipe.geojson", "missing.geojson", "."}) {
        SCOPED_TRACE(name);
        const GeoJsonResult result = GeoJsonReader::readFile(folder.path() / name);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->message.rfind("byte 0: ", 0), 0u) << result.error->message;
    }
}

TEST(GeoJsonReader, SurvivesDamage) {
    // Damaged texts may be read or refused; the second function checks only what must hold in both
    // cases.
    xmltest::expectDamageSurvived(
        {"geojson_types.geojson", "geojson_antimeridian.geojson"},
        [](const std::string& text) { return GeoJsonReader::read(text); },
        [](const GeoJsonResult& result) {
            // Whatever the damage, the message of a refused text starts with its offset.
            if (!result.ok()) {
                EXPECT_EQ(result.error->message.rfind("byte ", 0), 0u) << result.error->message;
            }
            // Ids and tables are looked up by the same index, so the lists must stay equally long
            // even when features were dropped halfway.
            EXPECT_EQ(result.idPoint.size(), result.dataPoint.size());
            EXPECT_EQ(result.idFace.size(), result.dataFace.size());
            // An infinite or NaN coordinate would spread into extents and conversions, so none may
            // reach the buffer.
            for (const double x : result.vqbFace->srcXs.vector) EXPECT_TRUE(std::isfinite(x));
        });
}

}  // namespace
}  // namespace vqmap

/*
 * Bakes small hand-written map data into tile files and checks the bytes, the positions and the
 * loading of the data. writeData() fills a folder with a full set of GeoJSON files,
 * MapData::load() turns them into a map, and TileBaker draws that map as job() describes. The
 * loading tests start from the same valid set and damage one file, so that an error can come only
 * from that file and has to name it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

#include "MapData.hpp"
#include "PyramidCheck.hpp"
#include "TileBaker.hpp"
#include "TileStyle.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {
namespace {

using vqmap::test::TempFolder;

const vqmap::Extent kBox{121.50, 25.03, 121.53, 25.05};
// The same position as the capital in writeData(); the test of the dot looks for it there.
constexpr double kCapitalLon = 121.515, kCapitalLat = 25.04;

// One small feature of each kind around kBox.
void writeData(const TempFolder& folder) {
    const auto collection = [](const std::string& features) {
        return "{\"type\":\"FeatureCollection\",\"features\":[" + features + "]}";
    };
    TempFolder::writeText(
        folder / "admin.geojson",
        collection(
            R"({"type":"Feature","properties":{"name":"Taipei City","name_zh":"臺北市"},"geometry":{"type":"Polygon",)"
            R"("coordinates":[[[121.45,25.0],[121.58,25.0],[121.58,25.08],[121.45,25.08],[121.45,25.0]]]}})"));
    TempFolder::writeText(
        folder / "borders.geojson",
        collection(
            R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[121.49,25.06],[121.54,25.02]]}})"));
    TempFolder::writeText(
        folder / "rivers.geojson",
        collection(R"({"type":"Feature","properties":{"kind":"river"},"geometry":{"type":"LineString",)"
                   R"("coordinates":[[121.49,25.035],[121.51,25.045],[121.54,25.044]]}})"));
    TempFolder::writeText(
        folder / "coast.geojson",
        collection(
            R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[121.52,25.06],[121.54,25.05]]}})"));
    // The outer ring has the coast line above as its slanting edge, and the second ring is a hole
    // inside it.
    TempFolder::writeText(
        folder / "sea.geojson",
        collection(R"({"type":"Feature","properties":{"kind":"sea"},"geometry":{"type":"Polygon","coordinates":[)"
                   R"([[121.52,25.06],[121.54,25.05],[121.54,25.06],[121.52,25.06]],)"
                   R"([[121.535,25.056],[121.538,25.056],[121.538,25.058],[121.535,25.056]]]}})"));
    TempFolder::writeText(
        folder / "places.geojson",
        collection(R"({"type":"Feature","properties":{"name":"Taipei","name_zh":"台北市","kind":"capital"},)"
                   R"("geometry":{"type":"Point","coordinates":[121.515,25.04]}},)"
                   R"({"type":"Feature","properties":{"name":"Neihu","name_zh":"內湖","kind":"town"},)"
                   R"("geometry":{"type":"Point","coordinates":[121.525,25.047]}})"));
}

// The first test repeats the levels 14 and 15 and the margin of 1 when it checks the pyramid, so
// they have to change together. Only the folder and the number of writers differ between calls.
TileBaker::Job job(const std::string& out, int writers) {
    TileBaker::Job j;
    j.outDir = out;
    j.firstLevel = 14;
    j.lastLevel = 15;
    j.lonLatBox = kBox;
    j.margin = 1;
    j.writers = writers;
    return j;
}

TEST(TileBaker, SameDataSameBytesWhateverTheNumberOfWriters) {
    TempFolder data, first, second;
    writeData(data);
    MapData map;
    std::string error;
    ASSERT_TRUE(MapData::load(data.str(), "EPSG:900913", map, error)) << error;
    const TileBaker baker(map, vqmap::Settings::googleSettings());
    const std::int64_t expected = baker.countTiles(job(first.str(), 1));
    // countTiles() gives the number before anything is drawn; both bakes must return it and the
    // files on disk must match it. The check above zero keeps the comparison from passing on an
    // empty job.
    ASSERT_GT(expected, 0);
    ASSERT_EQ(baker.bake(job(first.str(), 1), nullptr, error), expected) << error;
    ASSERT_EQ(baker.bake(job(second.str(), 3), nullptr, error), expected) << error;

    std::set<std::string> distinct;
    std::int64_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string bytes = TempFolder::readBytes(entry.path().string());
        // The same relative path in the other folder, so each tile is compared with the one of its
        // own level, column and row.
        const auto twin = second.path() / std::filesystem::relative(entry.path(), first.path());
        EXPECT_EQ(bytes, TempFolder::readBytes(twin.string())) << twin;
        // The set keeps each content once. Identical folders would also come from a baker that
        // draws nothing, which the size check below rules out.
        distinct.insert(bytes);
    }
    EXPECT_EQ(files, expected);      // no temporary files left
    EXPECT_GT(distinct.size(), 2u);  // the tiles show different things
    std::vector<PyramidCheck::LevelReport> reports;
    ASSERT_TRUE(PyramidCheck::run(first.str(), vqmap::Settings::googleSettings(), kBox, 14, 15, 1, reports, error));
    for (const auto& report : reports) EXPECT_TRUE(report.complete()) << report.level;
}

TEST(TileBaker, CapitalDotLandsOnItsSlippyMapPixel) {
    TempFolder data, out;
    writeData(data);
    MapData map;
    std::string error;
    ASSERT_TRUE(MapData::load(data.str(), "EPSG:900913", map, error)) << error;
    ASSERT_GT(TileBaker(map, vqmap::Settings::googleSettings()).bake(job(out.str(), 1), nullptr, error), 0) << error;
    // Tile and pixel of the point by the spherical Mercator formulas, level 15.
    const double scale = std::ldexp(1, 15);
    // Column: (121.515 + 180) / 360 x 32768 = 27444.565, so tile 27444 and, from the fraction,
    // 0.565 x 256, pixel column 144.
    const double x = (kCapitalLon + 180) / 360 * scale;
    const double phi = kCapitalLat * std::numbers::pi / 180;
    // Rows count down from the north, hence the 1 minus: a higher latitude gives a smaller row.
    // The whole part is the tile and the fraction the place in it, as for the column.
    const double y = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * scale;
    const double m = std::floor(x), n = std::floor(y);
    const QImage tile(QString::fromStdString(
        TileBaker::tilePath(out.str(), 15, static_cast<std::int64_t>(m), static_cast<std::int64_t>(n))));
    ASSERT_FALSE(tile.isNull());
    const QRgb centre = tile.pixel(static_cast<int>((x - m) * 256), static_cast<int>((y - n) * 256));
    // The alpha byte is masked off. A dot that is off by more than its own radius, or is covered
    // by its label, fails here.
    EXPECT_EQ(centre & 0xFFFFFF, TileStyle::kDot);
}

TEST(TileBaker, DataFolderFaults) {
    TempFolder data;
    writeData(data);
    MapData map;
    std::string error;
    // With the rest of the folder valid, the missing file is the only possible cause. The rows
    // below write it again with content that must be refused.
    std::filesystem::remove(data / "sea.geojson");
    EXPECT_FALSE(MapData::load(data.str(), "EPSG:900913", map, error));
    EXPECT_NE(error.find("sea.geojson"), std::string::npos);

    struct Row {
        const char* name;
        std::string content;
    };
    // The faults go from the outside in: broken JSON, a valid document of the wrong type, a
    // position that holds strings, and a geometry type that does not exist.
    const Row rows[] = {
        {"not JSON", "{\"type\":"},
        {"not a collection", R"({"type":"Feature","geometry":null})"},
        {"position of text", R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":)"
                             R"({"type":"Point","coordinates":["121","25"]}}]})"},
        {"unknown geometry", R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":)"
                             R"({"type":"Circle","coordinates":[121,25]}}]})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder::writeText(data / "sea.geojson", row.content);
        // The string is used again for every row. Without the reset the file name from an earlier
        // message could satisfy the check below.
        error.clear();
        EXPECT_FALSE(MapData::load(data.str(), "EPSG:900913", map, error));
        EXPECT_NE(error.find("sea.geojson"), std::string::npos) << error;
    }
}

// A label's halo image grows with its width: a 1 MB name took 668 MB. Cut at a character, with a note.
TEST(TileBaker, ALongNameIsCutWithANote) {
    TempFolder data;
    writeData(data);
    // The two characters take 6 bytes in UTF-8, so the loop ends at 1000002 bytes, the first
    // multiple of 6 that is not under a million. The note checked below quotes this number.
    std::string name;
    while (name.size() < 1000000) name += "臺北";
    TempFolder::writeText(data / "places.geojson",
                          R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name_zh":")" +
                              name + R"(","kind":"city"},"geometry":{"type":"Point","coordinates":[121.5,25.04]}}]})");
    MapData map;
    std::string error;
    // A name that is too long is no error: loading succeeds, the name is shortened and the cut is
    // reported in map.notes.
    ASSERT_TRUE(MapData::load(data.str(), "EPSG:900913", map, error)) << error;
    const std::string cut = map.places.at(0).property("name_zh");
    // The division rounds down to whole characters: a limit of 200 bytes leaves 198, which is 66
    // characters. The ellipsis is added on top of that.
    EXPECT_EQ(cut, name.substr(0, MapData::kMaxNameBytes / 3 * 3) + "\xE2\x80\xA6");  // whole characters of 3 bytes
    ASSERT_EQ(map.notes.size(), 1u);
    EXPECT_NE(map.notes[0].find("places.geojson: feature 0: name_zh of 1000002 bytes cut to 200"), std::string::npos)
        << map.notes[0];
}

// Drawing and label placement take a part's first position: an empty part is refused by name.
TEST(TileBaker, EmptyPartsAreRefusedNamingTheFeature) {
    TempFolder data;
    writeData(data);
    // The empty part sits at a different depth each time: the whole line, the second part of a
    // multi-line after a good one, a polygon's ring, and a ring inside a multi-polygon.
    const char* geometries[] = {
        R"({"type":"LineString","coordinates":[]})",
        R"({"type":"MultiLineString","coordinates":[[[121.5,25.04],[121.51,25.04]],[]]})",
        R"({"type":"Polygon","coordinates":[[]]})",
        R"({"type":"MultiPolygon","coordinates":[[[]]]})",
    };
    for (const char* geometry : geometries) {
        SCOPED_TRACE(geometry);
        TempFolder::writeText(data / "places.geojson",
                              std::string(R"({"type":"FeatureCollection","features":[)"
                                          R"({"type":"Feature","properties":{"name":"Taipei","kind":"capital"},)"
                                          R"("geometry":{"type":"Point","coordinates":[121.515,25.04]}},)"
                                          R"({"type":"Feature","properties":{"name":"Broken\n","kind":"town"},)"
                                          R"("geometry":)") +
                                  geometry + "}]}");
        MapData map;
        std::string error;
        EXPECT_FALSE(MapData::load(data.str(), "EPSG:900913", map, error));
        EXPECT_NE(error.find("places.geojson: byte "), std::string::npos) << error;
        // Features count from 0, so the broken one, after the valid capital, is 1. Its name holds
        // a line break, which the message must show as a backslash and an n so that it stays on
        // one line.
        EXPECT_NE(error.find("Feature 1 \"Broken\\n\": an empty"), std::string::npos) << error;
    }
}

TEST(TileBaker, TheShippedDemoDataLoads) {
    MapData map;
    std::string error;
    ASSERT_TRUE(MapData::load(VQMAP_DEMO_DATA, "EPSG:900913", map, error)) << error;
    EXPECT_FALSE(map.sea.empty());
    EXPECT_FALSE(map.rivers.empty());
    EXPECT_FALSE(map.borders.empty());
    // An ASSERT, since front() on an empty list is undefined.
    ASSERT_FALSE(map.places.empty());
    // The capital has to be the first place in the loaded map, not merely present somewhere in it.
    EXPECT_EQ(map.places.front().property("kind"), "capital");
}

}  // namespace
}  // namespace vqmap_bake

// vqmap-view --shp / --kml / --gml / --geojson: each file drawn in a layer of its own; a file it cannot read
// ends the viewer with the reason before any window.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap {
namespace {

using test::runProgram;
using test::TempFolder;

const std::string kData = std::string(VQMAP_FIXTURES) + "/datas/";

// A screenshot over an empty tile folder (a blank background), with the given data options.
QImage shot(const TempFolder& folder, const std::string& name, const std::vector<std::string>& data) {
    std::vector<std::string> args{"--tiles", folder.str(), "--center", "121.55,25.0",  "--level",
                                  "10",      "--size",     "200x200",  "--screenshot", folder / name};
    args.insert(args.end(), data.begin(), data.end());
    const auto run = runProgram(VQMAP_VIEW_EXE, args, "", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 0) << run.err;
    return QImage(QString::fromStdString(folder / name));
}

TEST(ViewData, EachReaderDrawsOverTheTiles) {
    const TempFolder folder;
    const QImage blank = shot(folder, "blank.png", {});
    ASSERT_FALSE(blank.isNull());
    for (const std::vector<std::string>& data : {std::vector<std::string>{"--shp", kData + "admin_twd97.shp"},
                                                 {"--kml", kData + "kml_admin.kml"},
                                                 {"--gml", kData + "gml_admin_311.gml"},
                                                 {"--geojson", kData + "geojson_admin_twd97.geojson"}}) {
        SCOPED_TRACE(data[0]);
        const QImage drawn = shot(folder, data[0].substr(2) + ".png", data);
        ASSERT_EQ(drawn.size(), blank.size());
        EXPECT_NE(drawn.pixel(100, 100), blank.pixel(100, 100)) << "the county under the centre is filled";
    }
}

TEST(ViewData, AFileItCannotReadEndsTheViewerWithTheReason) {
    const TempFolder folder;
    TempFolder::writeText(folder / "broken.kml", "<kml><Placemark>");
    const auto run = runProgram(VQMAP_VIEW_EXE, {"--tiles", folder.str(), "--kml", folder / "broken.kml"}, "",
                                {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.kml"), std::string::npos) << run.err;

    TempFolder::writeText(folder / "broken.geojson", R"({"type":"FeatureCollection","features":[)");
    const auto geojson = runProgram(VQMAP_VIEW_EXE, {"--tiles", folder.str(), "--geojson", folder / "broken.geojson"},
                                    "", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(geojson.status, 1);
    EXPECT_NE(geojson.err.find(folder / "broken.geojson" + ": byte 40: not JSON"), std::string::npos) << geojson.err;
}

// A missing file of any kind is told once, in the form every reader uses; a Shapefile's own
// faults name their file once too.
TEST(ViewData, AMissingOrBrokenFileIsNamedOnce) {
    const TempFolder folder;
    TempFolder::writeText(folder / "broken.shp", std::string(120, 'x'));
    const struct {
        const char* option;
        std::string file;
        std::string err;
    } rows[] = {
        {"--shp", folder / "gone.shp", "vqmap-view: no such file: " + folder / "gone.shp" + "\n"},
        {"--kml", folder / "gone.kml", "vqmap-view: no such file: " + folder / "gone.kml" + "\n"},
        {"--gml", folder / "gone.gml", "vqmap-view: no such file: " + folder / "gone.gml" + "\n"},
        {"--shp", folder / "broken.shp",
         "vqmap-view: " + folder / "broken.shp" + ": byte 0: file code 2021161080 where a Shapefile has 9994\n"},
    };
    for (const auto& row : rows) {
        const auto run = runProgram(VQMAP_VIEW_EXE, {"--tiles", folder.str(), row.option, row.file}, "",
                                    {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(run.status, 1) << row.file;
        // Qt may say something of its own first.
        EXPECT_TRUE(run.err.ends_with(row.err)) << run.err;
        EXPECT_EQ(run.err.find(row.file), run.err.rfind(row.file)) << run.err;
    }
}

TEST(ViewData, ClusterShowsThePointsOfAFileAsOneCircleWhereTheyCrowd) {
    const TempFolder folder;
    // Thirty points within about 100 m of the centre: one cluster at level 10 (150 m a pixel).
    std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>";
    for (int i = 0; i < 30; ++i) {
        kml += "<Placemark><Point><coordinates>" + std::to_string(121.55 + (i % 6) * 0.0002) + "," +
               std::to_string(25.0 + (i / 6) * 0.0002) + "</coordinates></Point></Placemark>";
    }
    TempFolder::writeText(folder / "crowd.kml", kml + "</Document></kml>");
    const QImage blank = shot(folder, "blank.png", {});
    const QImage clustered = shot(folder, "clustered.png", {"--kml", folder / "crowd.kml", "--cluster", "40"});
    ASSERT_EQ(clustered.size(), blank.size());
    // The circle of 30 (18 pixels across its radius) in the default cluster blue, over the centre.
    const QColor middle(clustered.pixel(103, 105));
    EXPECT_GT(middle.blue(), middle.red() + 60) << middle.name().toStdString();
    EXPECT_EQ(clustered.pixel(150, 150), blank.pixel(150, 150));

    for (const char* bad : {"0", "501", "many"}) {
        const auto run =
            runProgram(VQMAP_VIEW_EXE, {"--tiles", folder.str(), "--cluster", bad}, "", {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--cluster"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace vqmap

// vqmap-view --wfs URL TYPE and --wms URL LAYERS against the loopback MapServer over the Taipei
// data: the features of the type drawn over the tiles in the WFS colours, or the reason the layer
// stays empty; the map's tiles in the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/MapServerHarness.hpp"
#include "support/TempFolder.hpp"

namespace vqmap {
namespace {

using test::runProgram;
using test::TempFolder;

// A screenshot over an empty tile folder (a blank background) centred on Taipei's position.
test::ProgramRun shot(const TempFolder& folder, const std::string& name, const std::vector<std::string>& data) {
    std::vector<std::string> args{"--tiles", folder.str(), "--center", "121.52639,25.05306", "--level",
                                  "12",      "--size",     "200x200",  "--screenshot",       folder / name};
    args.insert(args.end(), data.begin(), data.end());
    return runProgram(VQMAP_VIEW_EXE, args, "", {"QT_QPA_PLATFORM=offscreen"});
}

TEST(ViewWfs, TheTypeIsDrawnOverTheTilesOrTheReasonGiven) {
    test::MapServerHarness server;
    ASSERT_TRUE(server.ok()) << server.error();
    const TempFolder folder;
    ASSERT_EQ(shot(folder, "blank.png", {}).status, 0);
    const QColor blank = QImage(QString::fromStdString(folder / "blank.png")).pixelColor(100, 100);

    struct Row {
        const char* name;
        std::string url;
        const char* type;
        const char* error;  // text the standard error holds; empty when the type is drawn
    };
    const Row rows[] = {
        {"areas", server.url(), "admin", ""},
        {"a type the server does not have", server.url(), "nope",
         "the server answered with an exception report: \"InvalidParameterValue: msWFSGetFeature()"},
        {"no service at the address", server.url() + "/none", "admin", "the request failed with HTTP 404"},
    };
    for (const Row& row : rows) {
        const std::string file = std::string(row.type) + std::to_string(&row - rows) + ".png";
        const test::ProgramRun run = shot(folder, file, {"--wfs", row.url, row.type});
        EXPECT_EQ(run.status, 0) << row.name << ": " << run.err;
        const QColor centre = QImage(QString::fromStdString(folder / file)).pixelColor(100, 100);
        if (*row.error) {
            EXPECT_NE(run.err.find("vqmap-view: WFS layer WFS " + row.url + " " + row.type + ": " + row.error),
                      std::string::npos)
                << row.name << ": " << run.err;
            EXPECT_NE(run.err.find(": the layer stays empty"), std::string::npos) << run.err;
            EXPECT_EQ(centre, blank) << row.name;
            continue;
        }
        EXPECT_EQ(run.err.find("vqmap-view:"), std::string::npos) << row.name << ": " << run.err;
        // Taipei City under the centre, filled with 0x8030C2 at 0.6 over the background.
        const auto over = [](int fill, int background) { return 0.6 * fill + 0.4 * background; };
        EXPECT_NEAR(centre.red(), over(0x80, blank.red()), 2) << row.name;
        EXPECT_NEAR(centre.green(), over(0x30, blank.green()), 2) << row.name;
        EXPECT_NEAR(centre.blue(), over(0xC2, blank.blue()), 2) << row.name;
    }
    const std::vector<std::string> queries = server.queries();
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front(),
              "SERVICE=WFS&REQUEST=GetFeature&VERSION=1.0.0&SRSNAME=EPSG%3A900913&TYPENAME=admin&MAXFEATURES=1000&");
}

// The picture waits for the WMS layer's tiles too: Taipei City under the centre in the server's
// fill colour for the divisions (200, 220, 180).
TEST(ViewWms, TheScreenshotShowsTheServersTiles) {
    test::MapServerHarness server;
    ASSERT_TRUE(server.ok()) << server.error();
    const TempFolder folder;
    const test::ProgramRun run = shot(folder, "wms.png", {"--wms", server.url(), "admin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("still loading"), std::string::npos) << run.err;
    const QColor centre = QImage(QString::fromStdString(folder / "wms.png")).pixelColor(100, 100);
    EXPECT_EQ(centre, QColor(200, 220, 180));
    EXPECT_FALSE(server.queries().empty());
}

}  // namespace
}  // namespace vqmap

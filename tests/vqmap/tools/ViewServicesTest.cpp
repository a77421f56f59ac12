// vqmap-view --wfs URL TYPE and --wms URL LAYERS against the loopback MapServer over the Taipei
// data: the features of the type drawn over the tiles in the WFS colours, or the reason the layer
// stays empty; the map's tiles in the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RunProgram.hpp"
#include "support/LoopbackServer.hpp"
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
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each failing WMS layer is told once on standard error, and the picture is still written.
void expectFailedLayers(const test::ProgramRun& run, const TempFolder& folder, const std::string& file,
                        const std::vector<std::pair<std::string, std::string>>& layers) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << run.err;
    for (const auto& [id, reason] : layers) {
        const std::string line = "vqmap-view: WMS layer " + id + ": ";
        EXPECT_EQ(count(run.err, line), 1u) << id << ": " << run.err;
        const std::size_t at = run.err.find(line);
        if (at == std::string::npos) continue;
        const std::string said = run.err.substr(at, run.err.find('\n', at) - at);
        EXPECT_NE(said.find(" tiles failed, the first: " + reason), std::string::npos) << said;
    }
}

// The real server's answers that are no map: an exception report (the address is the server's
// WFS: MapServer goes by the first SERVICE) and an HTML page (a mapfile it cannot open).
TEST(ViewWms, AServerThatAnswersWithoutImagesIsToldOncePerLayer) {
    test::MapServerHarness server;
    ASSERT_TRUE(server.ok()) << server.error();
    const TempFolder folder;
    const std::string wfs = server.url() + "?SERVICE=WFS";
    const std::string html = server.url() + "?map=/nonexistent.map";
    const test::ProgramRun run = shot(folder, "errors.png", {"--wms", wfs, "admin", "--wms", html, "admin"});
    expectFailedLayers(run, folder, "errors.png",
                       {{"WMS " + wfs + " admin", "HTTP 400"}, {"WMS " + html + " admin", "not an image (HTTP 200)"}});
}

TEST(ViewWms, ServerFaultsAreToldOncePerLayer) {
    test::LoopbackServer server;
    auto& http = server.server();
    http.Get("/html", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("<html><body>Service unavailable</body></html>", "text/html");
    });
    http.Get("/bytes", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(300, '\x01'), "image/png");
    });
    http.Get("/500", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    http.Get("/cut", [](const httplib::Request&, httplib::Response& r) {
        r.set_content_provider(4000, "image/png", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("\x89PNG\r\n", 6);
            return false;  // the connection drops with most of the declared body missing
        });
    });
    http.Get("/loop", [&server](const httplib::Request& q, httplib::Response& r) {
        r.set_redirect(server.url("/loop?" + std::to_string(q.params.size())));
    });
    http.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(std::size_t{9} << 20, 'x'), "image/png");  // over the 8 MiB a tile may have
    });
    const std::vector<std::pair<std::string, std::string>> faults = {
        {"/html", "not an image (HTTP 200)"},
        {"/bytes", "not an image (HTTP 200)"},
        {"/500", "HTTP 500"},
        {"/cut", "connection closed by the server"},
        {"/loop", "more than 5 redirects"},
        {"/huge", "reply larger than 8388608 bytes"},
    };
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> layers;
    for (const auto& [path, reason] : faults) {
        args.insert(args.end(), {"--wms", server.url(path), "x"});
        layers.push_back({"WMS " + server.url(path) + " x", reason});
    }
    const TempFolder folder;
    expectFailedLayers(shot(folder, "faults.png", args), folder, "faults.png", layers);
}

// Ids are made from the addresses, and ids are printed: never with a key or a password.
TEST(ViewServices, AddressesAreToldWithTheirSecretsHidden) {
    test::LoopbackServer server;
    const std::string host = server.url("").substr(std::string("http://").size());
    const TempFolder folder;
    const test::ProgramRun run = shot(folder, "keys.png",
                                      {"--wfs", "http://ann:pw-31@" + host + "/wfs?apikey=K-31&x=1", "admin", "--wms",
                                       server.url("/wms?token=T-31"), "admin"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("vqmap-view: WFS layer WFS http://***@" + host +
                           "/wfs?apikey=***&x=1 admin: the request failed with HTTP 404"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vqmap-view: WMS layer WMS " + server.url("/wms?token=***") + " admin: "), std::string::npos)
        << run.err;
    for (const char* secret : {"K-31", "T-31", "pw-31"}) EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
}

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

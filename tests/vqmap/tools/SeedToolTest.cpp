// vqmap-seed run as a user runs it, against a loopback tile server, and the files it writes read
// by the check tool and the viewer.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "SeedTileServer.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// The box takes 2 x 3 tiles at level 12 and 4 x 4 at level 13. The counts 21, 22 and 23 expected
// below rest on that sum, so another box or level range changes them too.
const std::vector<std::string> kBoxArgs{"--bbox", "121.5,25.0,121.6,25.1", "--levels", "12-13"};  // 22 tiles

// The extra arguments go last. A rate is already in the list, which is why the row that tries a
// bad --rate spells out its whole command line instead of calling this.
std::vector<std::string> seedArgs(const std::string& url, const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--url", url, "--out", out, "--rate", "50"};
    args.insert(args.end(), kBoxArgs.begin(), kBoxArgs.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Status 2 stands for refused arguments, against 1 for a run in which a tile failed. No server is
// started here and no Qt platform is set, unlike the viewer runs below.
TEST(SeedTool, HelpAndBadArgumentsNeedNoDisplayNorServer) {
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string says;  // on standard output for status 0, else on standard error
    } rows[] = {
        {{"--help"}, 0, "usage: vqmap-seed --url TEMPLATE"},
        {{"--url", "https://h/{z}/{x}/{y}.png", "--out", "o.mbtiles"}, 2, "--bbox is required"},
        {seedArgs("https://h/{z}/{x}.png", "o.mbtiles"), 2, "--url wants {z}, {x} and {y}"},
        {seedArgs("gopher://h/{z}/{x}/{y}", "o.mbtiles"), 2, "--url wants an http://, https:// or file://"},
        {{"--url", "https://h/{z}/{x}/{y}.png", "--out", "o.mbtiles", "--bbox", "0,0,1,1", "--levels", "3", "--rate",
          "1000"},
         2,
         "--rate wants"},
    };
    for (const Row& row : rows) {
        const ProgramRun run = runProgram(VQMAP_SEED_EXE, row.args);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_TRUE(contains(row.status == 0 ? run.out : run.err, row.says)) << run.out << run.err;
    }
}

// The limit is one below the 22 tiles of the box, the nearest case that must be refused. The
// request count and the missing file show that the refusal comes before any work.
TEST(SeedTool, RefusesMoreTilesThanItsLimitBeforeAskingAnything) {
    SeedTileServer server;
    const TempFolder folder;
    const ProgramRun run =
        runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), folder / "t.mbtiles", {"--max-tiles", "21"}));
    EXPECT_EQ(run.status, 2);
    // Compared whole, so any further line on standard error fails the test too.
    EXPECT_EQ(run.err,
              "vqmap-seed: the box and levels take 22 tiles, more than 21: ask for fewer, or raise --max-tiles if "
              "the tile server's terms allow it\n");
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "t.mbtiles"));
}

TEST(SeedTool, SeedsAFileThatTheCheckAndTheViewerReadAndGoesOnFromIt) {
    SeedTileServer server;
    const TempFolder folder;
    const std::string out = folder / "t.mbtiles";
    // The tile under the box's centre: (121.55 + 180) / 360 · 8192 = 6861.9, so column 6861. It is
    // the one the screenshot looks at in the end, which proves that the second run filled the gap.
    server.setFault(SeedTileServer::pathOf(13, 6861, 3506), {-1, 404});

    ProgramRun run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), out, {"--attribution", "© Test"}));
    EXPECT_EQ(run.status, 1) << run.err;  // one tile failed
    EXPECT_TRUE(contains(run.out,
                         "vqmap-seed: 22 tiles, levels 12-13: 21 fetched, 0 skipped (already stored), "
                         "1 failed, "))
        << run.out;
    EXPECT_TRUE(contains(run.err, "  failed 13/6861/3506: HTTP 404\n")) << run.err;
    // One request for each tile, the failing one included: a 404 is not tried again.
    EXPECT_EQ(server.requests(), 22);

    // A default fault has no failures to give, so the path answers its PNG from now on, although
    // its request count goes on from 1.
    server.setFault(SeedTileServer::pathOf(13, 6861, 3506), {});
    run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), out));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, ": 1 fetched, 21 skipped (already stored), 0 failed, ")) << run.out;
    // The server's count was not reset: 22 from the first run and 1 from this one.
    EXPECT_EQ(server.requests(), 23);

    run = runProgram(VQMAP_BAKE_EXE, {"--check", out, "--bbox", "121.5,25.0,121.6,25.1", "--levels", "12-13"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, out + ": complete\n")) << run.out;

    const std::string shot = folder / "shot.png";
    // At 256x256 the pixel (128, 128) is the view's centre.
    run = runProgram(
        VQMAP_VIEW_EXE,
        {"--tiles", out, "--center", "121.55,25.05", "--level", "13", "--size", "256x256", "--screenshot", shot}, "",
        {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(contains(run.err, "tiles still loading")) << run.err;
    const QImage image(QString::fromStdString(shot));
    // Stops here on a missing screenshot, as the pixel is read next. The colour expected there is
    // 0x3A8E3E; a neighbouring column would differ by 0x1100 and a neighbouring row by 0x37.
    ASSERT_FALSE(image.isNull());
    // The centre falls on tile 13/6861/3506, now the server's colour for it.
    EXPECT_EQ(image.pixel(128, 128) & 0xFFFFFFu, SeedTileServer::colourOf(13, 6861, 3506));
}

// The build packs its Taipei pyramid into an .mbtiles file as well: both forms show the same map.
TEST(SeedTool, TheBakedPyramidAsAFileShowsWhatTheFolderShows) {
    const std::string file = VQMAP_DEFAULT_MBTILES;
    if (file.empty()) GTEST_SKIP() << "the build uses a tile folder of its own (VQMAP_TILES_DIR)";
    const TempFolder folder;
    std::vector<QImage> shots;
    // The folder is drawn first, so shots[0] is the folder and shots[1] the file; the number of
    // shots so far also names each screenshot.
    for (const std::string& tiles : {std::string(VQMAP_DEFAULT_TILES), file}) {
        const std::string shot = folder / (std::to_string(shots.size()) + ".png");
        const ProgramRun run = runProgram(VQMAP_VIEW_EXE, {"--tiles", tiles, "--level", "14.5", "--screenshot", shot},
                                          "", {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(contains(run.err, "vqmap-view:")) << run.err;
        shots.emplace_back(QString::fromStdString(shot));
        ASSERT_FALSE(shots.back().isNull());
    }
    // QImage compares size and pixels, so one differing pixel is enough to fail.
    EXPECT_TRUE(shots[0] == shots[1]);
}

}  // namespace
}  // namespace vqmap::test

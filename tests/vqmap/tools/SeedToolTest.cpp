// vqmap-seed run as a user runs it, against a loopback tile server, and the files it writes read
// by the check tool and the viewer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "RunProgram.hpp"
#include "SeedTileServer.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"

namespace vqmap::test {
namespace {

// Level 12 takes 2 columns by 3 rows, level 13 takes 4 by 4: 6 + 16 = 22. The counts expected in
// the tests below rest on this box.
const std::vector<std::string> kBoxArgs{"--bbox", "121.5,25.0,121.6,25.1", "--levels", "12-13"};  // 22 tiles

// The rate is far above the default of 2, to keep the tests short, and still within what the
// options accept. Anything in more comes last, after the box and levels.
std::vector<std::string> seedArgs(const std::string& url, const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--url", url, "--out", out, "--rate", "50"};
    args.insert(args.end(), kBoxArgs.begin(), kBoxArgs.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Arguments that are refused end with status 2, while a run that starts and then fails ends with
// 1, as later tests show. The two bad templates get through the option parser and are caught by
// the template check that follows it.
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

TEST(SeedTool, RefusesMoreTilesThanItsLimitBeforeAskingAnything) {
    SeedTileServer server;
    const TempFolder folder;
    // The limit is one below the 22 tiles of the box, the closest case that must be refused.
    const ProgramRun run =
        runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), folder / "t.mbtiles", {"--max-tiles", "21"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "vqmap-seed: the box and levels take 22 tiles, more than 21: ask for fewer, or raise --max-tiles if "
              "the tile server's terms allow it\n");
    EXPECT_EQ(server.requests(), 0);
    // The count is checked before the store is opened, so a refusal leaves no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "t.mbtiles"));
}

TEST(SeedTool, SeedsAFileThatTheCheckAndTheViewerReadAndGoesOnFromIt) {
    SeedTileServer server;
    const TempFolder folder;
    const std::string out = folder / "t.mbtiles";
    // With failures at -1 every request for this path answers 404, however often it is asked.
    server.setFault(SeedTileServer::pathOf(13, 6861, 3506), {-1, 404});

    ProgramRun run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), out, {"--attribution", "© Test"}));
    EXPECT_EQ(run.status, 1) << run.err;  // one tile failed
    EXPECT_TRUE(contains(run.out,
                         "vqmap-seed: 22 tiles, levels 12-13: 21 fetched, 0 skipped (already stored), "
                         "1 failed, "))
        << run.out;
    EXPECT_TRUE(contains(run.err, "  failed 13/6861/3506: HTTP 404\n")) << run.err;
    // As many requests as tiles: the 404 was asked for once and not tried again.
    EXPECT_EQ(server.requests(), 22);

    // An empty fault has failures 0. The server's count for the path is not reset, but no count is
    // at or below 0, so the next request gets the PNG.
    server.setFault(SeedTileServer::pathOf(13, 6861, 3506), {});
    run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), out));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, ": 1 fetched, 21 skipped (already stored), 0 failed, ")) << run.out;
    // 22 requests from the first run and one for the tile that was missing; the 21 stored tiles
    // are not fetched again.
    EXPECT_EQ(server.requests(), 23);

    run = runProgram(VQMAP_BAKE_EXE, {"--check", out, "--bbox", "121.5,25.0,121.6,25.1", "--levels", "12-13"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, out + ": complete\n")) << run.out;

    const std::string shot = folder / "shot.png";
    // runProgram drops the user's QT_QPA_PLATFORM and adds the given variables afterwards, so the
    // viewer draws offscreen and needs no display.
    run = runProgram(
        VQMAP_VIEW_EXE,
        {"--tiles", out, "--center", "121.55,25.05", "--level", "13", "--size", "256x256", "--screenshot", shot}, "",
        {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(contains(run.err, "tiles still loading")) << run.err;
    const QImage image(QString::fromStdString(shot));
    // Asserted, since a missing or broken screenshot has no pixel to read.
    ASSERT_FALSE(image.isNull());
    // The centre falls on tile 13/6861/3506, now the server's colour for it.
    EXPECT_EQ(image.pixel(128, 128) & 0xFFFFFFu, SeedTileServer::colourOf(13, 6861, 3506));
}

// One request per level for the sample (the centre tiles), the counts of the walk, nothing stored.
TEST(SeedTool, ADryRunCountsAndEstimatesWithoutStoring) {
    SeedTileServer server;
    const TempFolder folder;
    const ProgramRun run =
        runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), folder / "t.mbtiles", {"--dry-run"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The totals come from the walk, not from requests: only one tile per level is fetched, to
    // estimate the size.
    EXPECT_TRUE(contains(run.out, "level 12: 6 tiles\nlevel 13: 16 tiles\n22 tiles in all; about ")) << run.out;
    EXPECT_TRUE(contains(run.out, " (an estimate from 2 sampled tiles)\n")) << run.out;
    EXPECT_EQ(server.requests(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "t.mbtiles"));
}

// The tiles of an .mbtiles file, key to bytes.
std::map<std::tuple<int, int, int>, std::string> tilesOf(const std::string& file) {
    // The rows stay as stored, counted from the south. That is enough for comparing two files with
    // each other, but these keys are not the server's z/x/y.
    std::map<std::tuple<int, int, int>, std::string> tiles;
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so a missing file is an error and not a new
    // empty database.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles", -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(query, 3));
        // SQLite's blob pointer holds only until the next step or finalize, so the bytes are
        // copied into the map here.
        tiles[{sqlite3_column_int(query, 0), sqlite3_column_int(query, 1), sqlite3_column_int(query, 2)}] =
            std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(query, 3)));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return tiles;
}

// Three machines seed a shard each; their packs joined equal one machine's seed, tile for tile,
// with a record of them all.
TEST(SeedTool, ThreeShardsMergedEqualOneMachinesSeed) {
    SeedTileServer server;
    const TempFolder folder;
    const std::string one = folder / "one.mbtiles";
    ProgramRun run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), one, {"--attribution", "© Test"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // From here the count covers the shards alone, without the 22 requests of the single seed.
    server.resetCounts();
    std::vector<std::string> merge{"--merge"};
    for (int k = 1; k <= 3; ++k) {
        const std::string shard = folder / ("shard" + std::to_string(k) + ".mbtiles");
        // Two shards share a credit and the third differs, so the merge has to drop the repeat and
        // still keep both names.
        const std::string credit = k == 3 ? "© Other" : "© Test";
        run = runProgram(VQMAP_SEED_EXE, seedArgs(server.templateUrl(), shard,
                                                  {"--shard", std::to_string(k) + "/3", "--attribution", credit}));
        ASSERT_EQ(run.status, 0) << run.err;
        // Dealt in turn, 22 tiles over 3 shards give the first one tiles 0, 3, up to 21, which is
        // 8, and the others 7 each.
        EXPECT_TRUE(contains(run.out, k == 1 ? "vqmap-seed: 8 tiles, " : "vqmap-seed: 7 tiles, ")) << run.out;
        merge.push_back(shard);
    }
    EXPECT_EQ(server.requests(), 22);  // each tile once over the three machines
    const std::string all = folder / "all.mbtiles";
    merge.insert(merge.end(), {"--out", all});
    run = runProgram(VQMAP_SEED_EXE, merge);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "vqmap-seed: 22 tiles of 3 files, levels 12-13 -> " + all + "\n");

    const auto expected = tilesOf(one);
    EXPECT_EQ(expected.size(), 22u);
    // Compared inside EXPECT_TRUE so that a difference does not print the bytes of every PNG.
    EXPECT_TRUE(tilesOf(all) == expected);
    const auto reader = vqmap::MbTilesReader::open(all);
    auto metadata = reader->getMetadata();
    const auto oneMetadata = vqmap::MbTilesReader::open(one)->getMetadata();
    // The attribution is left out here because the single seed had one credit and the shards two.
    // A name absent from the merged record reads as an empty text and fails the comparison instead
    // of throwing.
    for (const char* name : {"bounds", "minzoom", "maxzoom", "center", "format"})
        EXPECT_EQ(metadata[name], oneMetadata.at(name)) << name;
    EXPECT_EQ(metadata["attribution"], "© Test; © Other");

    // A missing input is a failure of the run and not of its arguments, hence status 1, and the
    // message names the file.
    run = runProgram(VQMAP_SEED_EXE, {"--merge", folder / "absent.mbtiles", "--out", all});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "absent.mbtiles: no such file")) << run.err;
}

// The build packs its Taipei pyramid into an .mbtiles file as well: both forms show the same map.
TEST(SeedTool, TheBakedPyramidAsAFileShowsWhatTheFolderShows) {
    const std::string file = VQMAP_DEFAULT_MBTILES;
    if (file.empty()) GTEST_SKIP() << "the build uses a tile folder of its own (VQMAP_TILES_DIR)";
    const TempFolder folder;
    std::vector<QImage> shots;
    // The folder goes first and the file second. The number of shots so far names each picture,
    // 0.png then 1.png, so the second does not overwrite the first.
    for (const std::string& tiles : {std::string(VQMAP_DEFAULT_TILES), file}) {
        const std::string shot = folder / (std::to_string(shots.size()) + ".png");
        // No centre is given, so both runs start from the viewer's own. Level 14.5 lies between
        // two whole levels, so the comparison also covers tiles not shown at their own size.
        const ProgramRun run = runProgram(VQMAP_VIEW_EXE, {"--tiles", tiles, "--level", "14.5", "--screenshot", shot},
                                          "", {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(contains(run.err, "vqmap-view:")) << run.err;
        shots.emplace_back(QString::fromStdString(shot));
        // Two null images compare equal, so without this check two failed loads would pass as the
        // same map.
        ASSERT_FALSE(shots.back().isNull());
    }
    // QImage compares size and pixels, so a single differing pixel fails the test.
    EXPECT_TRUE(shots[0] == shots[1]);
}

}  // namespace
}  // namespace vqmap::test

/*
 * Checks how the seeder's command line becomes a SeedOptions, and which command lines are turned
 * down. parse fills the options and returns true, or returns false and leaves a message in error.
 * Accepted lines are checked field by field across the seed, folder, merge and help modes. Refused
 * lines are listed in a table, each with the part of the message that must name the option at
 * fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SeedOptions.hpp"

namespace vqmap_seed {
namespace {

// A complete seed command, so a test that appends one option knows that a refusal is about that
// option. The odd case of the file's ending is deliberate input: it must still count as .mbtiles.
const std::vector<std::string> kSeed{
    "--url", "https://h/{z}/{x}/{y}.png", "--bbox", "121.5,25,121.6,25.1", "--levels", "12-14", "--out", "out.MBTiles"};

// args is taken by value, so the shared kSeed is never changed by the options added for one test.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(SeedOptions, DefaultsArePoliteAndOutPicksFileOrFolder) {
    SeedOptions o;
    std::string error;
    ASSERT_TRUE(SeedOptions::parse(kSeed, o, error)) << error;
    EXPECT_EQ(o.mode, SeedOptions::Mode::Seed);
    // Exact comparison works because the text and the literals round to the same doubles. The
    // order is west, south, east, north.
    EXPECT_EQ(o.box, (vqmap::Extent{121.5, 25, 121.6, 25.1}));
    EXPECT_EQ(o.firstLevel, 12);
    EXPECT_EQ(o.lastLevel, 14);
    EXPECT_EQ(o.rate, 2);
    EXPECT_EQ(o.connections, 2);
    EXPECT_EQ(o.maxTiles, 10000);
    EXPECT_TRUE(o.outIsMbTiles());

    ASSERT_TRUE(SeedOptions::parse(
        {"--url", "https://h/{z}/{x}/{y}.png", "--bbox", "0,0,1,1", "--levels", "3", "--out", "tiles/", "--rate", "0.5",
         "--connections", "6", "--max-tiles", "200000", "--attribution", "© Somebody"},
        o, error))
        << error;
    EXPECT_FALSE(o.outIsMbTiles());
    // A lone level stands for both ends of the range: \"3\" means 3 to 3.
    EXPECT_EQ(o.firstLevel, 3);
    EXPECT_EQ(o.lastLevel, 3);
    EXPECT_EQ(o.rate, 0.5);
    // Six is the highest number of connections accepted; the refusals below turn down 7.
    EXPECT_EQ(o.connections, 6);
    EXPECT_EQ(o.maxTiles, 200000);
    EXPECT_EQ(o.attribution, "© Somebody");

    ASSERT_TRUE(SeedOptions::parse({"--from-folder", "build/tiles/osm", "--out", "t.mbtiles"}, o, error)) << error;
    EXPECT_EQ(o.mode, SeedOptions::Mode::FromFolder);
    EXPECT_EQ(o.fromFolder, "build/tiles/osm");
    ASSERT_TRUE(SeedOptions::parse({"--help"}, o, error));
    EXPECT_EQ(o.mode, SeedOptions::Mode::Help);

    // The same object last held Help, and kSeed names no mode, so parse itself has to bring the
    // mode back to Seed.
    ASSERT_TRUE(SeedOptions::parse(with(kSeed, {"--shard", "2/3", "--dry-run", "--timeout", "0.5"}), o, error))
        << error;
    EXPECT_EQ(o.shard, 2);
    EXPECT_EQ(o.shards, 3);
    EXPECT_TRUE(o.dryRun);
    EXPECT_EQ(o.timeout, 0.5);
    // The address \"u\" passes here: parse does not check the template's form, which
    // TileTemplate::parse does.
    ASSERT_TRUE(SeedOptions::parse({"--url", "u", "--bbox", "0,0,1,1", "--levels", "1", "--dry-run"}, o, error))
        << "a dry run needs no --out: " << error;
    // --merge takes every value up to the next option, here three files, and keeps their order and
    // spelling.
    ASSERT_TRUE(
        SeedOptions::parse({"--merge", "a.mbtiles", "b.MBTILES", "c.mbtiles", "--out", "all.mbtiles"}, o, error))
        << error;
    EXPECT_EQ(o.mode, SeedOptions::Mode::Merge);
    EXPECT_EQ(o.mergeFrom, (std::vector<std::string>{"a.mbtiles", "b.MBTILES", "c.mbtiles"}));
    EXPECT_EQ(o.out, "all.mbtiles");
}

TEST(SeedOptions, RefusesWhatMakesNoSense) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // Limits are tried just outside the range where they are whole numbers: 0 and 7 connections,
    // rate 101, shard 0 of 3 and shard 4 of 3. The nan row matters because every ordering
    // comparison with NaN is false, so a check that only looks for west greater than east would
    // let it through.
    const Row rows[] = {
        {"no out", {"--url", "https://h/{z}/{x}/{y}", "--bbox", "0,0,1,1", "--levels", "1"}, "--out is required"},
        {"no url", {"--bbox", "0,0,1,1", "--levels", "1", "--out", "o"}, "--url is required"},
        {"no box", {"--url", "u", "--levels", "1", "--out", "o"}, "--bbox is required"},
        {"levels reversed", {"--url", "u", "--bbox", "0,0,1,1", "--levels", "5-3", "--out", "o"}, "--levels wants"},
        {"level too deep", {"--url", "u", "--bbox", "0,0,1,1", "--levels", "25", "--out", "o"}, "--levels wants"},
        {"box of three", {"--url", "u", "--bbox", "0,0,1", "--levels", "1", "--out", "o"}, "--bbox wants"},
        {"box west of east", {"--url", "u", "--bbox", "2,0,1,1", "--levels", "1", "--out", "o"}, "--bbox wants"},
        {"box beyond the pole", {"--url", "u", "--bbox", "0,0,1,91", "--levels", "1", "--out", "o"}, "--bbox wants"},
        {"box of nan", {"--url", "u", "--bbox", "nan,0,1,1", "--levels", "1", "--out", "o"}, "--bbox wants"},
        {"rate 0", with(kSeed, {"--rate", "0"}), "--rate wants"},
        {"rate too high", with(kSeed, {"--rate", "101"}), "--rate wants"},
        {"rate of text", with(kSeed, {"--rate", "fast"}), "--rate wants"},
        {"no connection", with(kSeed, {"--connections", "0"}), "--connections wants"},
        {"too many connections", with(kSeed, {"--connections", "7"}), "--connections wants"},
        {"max tiles 0", with(kSeed, {"--max-tiles", "0"}), "--max-tiles wants"},
        {"max tiles of a fraction", with(kSeed, {"--max-tiles", "1.5"}), "--max-tiles wants"},
        {"folder and url", {"--from-folder", "d", "--out", "t.mbtiles", "--url", "u"}, "--url does not go with"},
        {"folder into a folder", {"--from-folder", "d", "--out", "t"}, "--from-folder writes an .mbtiles file"},
        {"unknown option", with(kSeed, {"--fast"}), "unknown"},
        {"shard 0", with(kSeed, {"--shard", "0/3"}), "--shard wants K/N"},
        {"shard beyond its count", with(kSeed, {"--shard", "4/3"}), "--shard wants K/N"},
        {"shard without a count", with(kSeed, {"--shard", "1"}), "--shard wants K/N"},
        {"timeout 0", with(kSeed, {"--timeout", "0"}), "--timeout wants"},
        {"merge into a folder", {"--merge", "a.mbtiles", "--out", "t"}, "--merge writes an .mbtiles file"},
        {"merge of a folder", {"--merge", "a.mbtiles", "tiles", "--out", "t.mbtiles"}, "--merge joins .mbtiles files"},
        {"merge and url", {"--merge", "a.mbtiles", "--out", "t.mbtiles", "--url", "u"}, "--url does not go with"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh options for each row, so nothing an earlier refused line had set can fill in for a
        // missing option.
        SeedOptions o;
        std::string error;
        EXPECT_FALSE(SeedOptions::parse(row.args, o, error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vqmap_seed

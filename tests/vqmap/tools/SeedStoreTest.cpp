/*
 * Checks the two places a seeded tile can be stored: an MBTiles database and a folder tree. Both
 * stores take a tile with put, answer has for it, and take a record of the run through describe.
 * The database tests also cover files the store must refuse, reopening by a second run, and
 * reading back through the engine's MbTilesReader. The folder tests look at the files on disk,
 * including the temporary .part files that must not remain.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "FolderStore.hpp"
#include "MbTilesStore.hpp"
#include "SeedTileServer.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"

namespace vqmap_seed {
namespace {

using vqmap::test::SeedTileServer;
using vqmap::test::TempFolder;

// A database of another program, made with SQLite itself.
void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // An expectation rather than an assertion, so that the database is closed even when the SQL
    // fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(SeedStore, AFileThatIsNoMBTilesIsNeverWrittenInto) {
    const TempFolder folder;
    TempFolder::writeText(folder / "notes.mbtiles", "some notes, not a database\n");
    makeDatabase(folder / "places.mbtiles", "CREATE TABLE places (name TEXT)");
    // This one has both a metadata table and something named tiles, so names alone do not give it
    // away. SQLite cannot insert into a plain view, hence a separate refusal.
    makeDatabase(folder / "view.mbtiles",
                 "CREATE TABLE metadata (name TEXT, value TEXT);"
                 "CREATE TABLE images (id TEXT, data BLOB);"
                 "CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, id TEXT);"
                 "CREATE VIEW tiles AS SELECT zoom_level, tile_column, tile_row, data AS tile_data "
                 "FROM map JOIN images USING (id)");
    struct Row {
        const char* file;
        const char* says;
    } rows[] = {
        {"notes.mbtiles", "not an SQLite database: refusing to write into it"},
        {"places.mbtiles", "an SQLite database of other tables, not an MBTiles file: refusing to write into it"},
        {"view.mbtiles", "its tiles are a view over other tables: this tool adds tiles only to a plain tiles table"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // The bytes are compared as a whole, so even a changed header or an added empty table
        // would be noticed.
        const std::string before = TempFolder::readBytes(folder / row.file);
        std::string error;
        EXPECT_FALSE(MbTilesStore::open(folder / row.file, error));
        EXPECT_EQ(error, row.says);
        EXPECT_EQ(TempFolder::readBytes(folder / row.file), before);
    }
}

TEST(SeedStore, TilesGoInAtTheirTmsRowsAndTheRecordWidensOverRuns) {
    const TempFolder folder;
    const std::string path = folder / "t.mbtiles";
    std::string error;
    {
        auto store = MbTilesStore::open(path, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->put({12, 3430, 1753}, vqmap::test::solidPng(0x336699), error)) << error;
        EXPECT_TRUE(store->has({12, 3430, 1753}));
        // Level 12 has rows 0 to 4095, so row 1753 from the north is 4095 - 1753 = 2342 from the
        // south. Finding a tile there would mean the row was stored or looked up unturned.
        EXPECT_FALSE(store->has({12, 3430, 2342}));  // the same row counted from the south
        ASSERT_TRUE(store->describe({"first", {121.5, 25, 121.6, 25.1}, 12, 13, "© First"}, error)) << error;
    }
    {
        // The first store went out of scope with its block, so this one sees only what reached the
        // file.
        auto store = MbTilesStore::open(path, error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->has({12, 3430, 1753}));
        ASSERT_TRUE(store->describe({"second", {121.4, 25.05, 121.55, 25.2}, 14, 15, ""}, error)) << error;
        const auto meta = store->metadata();
        // The union of both boxes, side by side: west is the smaller of 121.5 and 121.4, south the
        // smaller of 25 and 25.05, east the larger of 121.6 and 121.55, north the larger of 25.1
        // and 25.2. The levels 12-13 and 14-15 widen to 12-15 the same way.
        EXPECT_EQ(meta.at("bounds"), "121.4,25,121.6,25.2");
        EXPECT_EQ(meta.at("minzoom"), "12");
        EXPECT_EQ(meta.at("maxzoom"), "15");
        EXPECT_EQ(meta.at("name"), "first");           // kept
        EXPECT_EQ(meta.at("attribution"), "© First");  // none given this time: kept
        EXPECT_EQ(meta.at("format"), "png");
    }
    // The engine's reader takes the file as it is, rows turned back from TMS.
    const auto reader = vqmap::MbTilesReader::open(path);
    EXPECT_EQ(reader->getProblem(), "");
    std::vector<std::uint8_t> bytes;
    std::string message;
    EXPECT_EQ(reader->readTile(12, 3430, 1753, 1 << 20, bytes, message), vqmap::MbTilesReader::Status::Ok);
    EXPECT_EQ(reader->getMetadata().at("maxzoom"), "15");
}

TEST(SeedStore, AFolderGetsWholeTilesNamedByTheirFormat) {
    const TempFolder folder;
    FolderStore store(folder.path() / "tiles");
    std::string error;
    const std::string png = vqmap::test::solidPng(0x336699);
    // Only the leading bytes are those of a JPEG, which is enough for the .jpg name below. The
    // space after E0 also ends the hex escape.
    const std::string jpeg = "\xFF\xD8\xFF\xE0 rest of a JPEG";
    ASSERT_TRUE(store.put({3, 1, 2}, png, error)) << error;
    ASSERT_TRUE(store.put({3, 1, 3}, jpeg, error)) << error;
    EXPECT_TRUE(store.has({3, 1, 2}));
    EXPECT_TRUE(store.has({3, 1, 3}));
    EXPECT_FALSE(store.has({3, 1, 4}));
    EXPECT_EQ(TempFolder::readBytes(folder / "tiles/3/1/2.png"), png);
    EXPECT_EQ(TempFolder::readBytes(folder / "tiles/3/1/3.jpg"), jpeg);
    int files = 0;
    // Counted before describe, which adds ATTRIBUTION.txt and would make it three files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 2);
    ASSERT_TRUE(store.describe({"t", {0, 0, 1, 1}, 3, 3, "© Somebody"}, error)) << error;
    EXPECT_EQ(TempFolder::readBytes(folder / "tiles/ATTRIBUTION.txt"), "© Somebody\n");
}

// A tile that cannot take its place (here a folder in its way; on a full disk the write itself)
// fails and leaves no .part file behind.
TEST(SeedStore, AFailedFolderWriteLeavesNoPartFile) {
    const TempFolder folder;
    FolderStore store(folder.path() / "tiles");
    // A folder that is not empty holds the tile's final name, so a file can neither be renamed
    // over it nor replace it after a simple remove.
    std::filesystem::create_directories(folder.path() / "tiles/3/1/2.png/in-the-way");
    std::string error;
    EXPECT_FALSE(store.put({3, 1, 2}, vqmap::test::solidPng(0x336699), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "tiles/3/1/2.png.part"));
}

}  // namespace
}  // namespace vqmap_seed

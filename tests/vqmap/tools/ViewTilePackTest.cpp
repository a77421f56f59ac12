// vqmap-view over an .mbtiles pack whose metadata it cannot use says so on stderr, and still shows
// the map (every level and the whole tiling are then asked for).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap {
namespace {

// Makes a pack whose tiles table has no rows. The three values are pasted between SQL quotes as
// they stand, so none may hold a single quote, and the path must not already hold these tables, or
// CREATE TABLE fails.
void writePack(const std::string& path, const char* minzoom, const char* maxzoom, const char* bounds) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string(
                                "CREATE TABLE metadata (name TEXT, value TEXT);"
                                "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER,"
                                " tile_row INTEGER, tile_data BLOB);"
                                "INSERT INTO metadata VALUES ('format', 'png');"
                                "INSERT INTO metadata VALUES ('minzoom', '") +
                            minzoom + "');INSERT INTO metadata VALUES ('maxzoom', '" + maxzoom +
                            "');INSERT INTO metadata VALUES ('bounds', '" + bounds + "');";
    // One call runs all the statements in order and stops at the first that fails. EXPECT rather
    // than ASSERT lets a failure still reach the close below.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(ViewTilePack, MetadataItCannotUseIsToldOnStandardError) {
    const test::TempFolder folder;
    const std::string pack = folder / "odd.mbtiles";
    // Both values are out of order: level 9 to 3, and bounds, read as west, south, east, north,
    // with 121.7 east of 121.4 and 25.2 north of 24.9.
    writePack(pack, "9", "3", "121.7,25.2,121.4,24.9");
    const auto run =
        test::runProgram(VQMAP_VIEW_EXE, {"--tiles", pack, "--size", "64x64", "--screenshot", folder / "odd.png"}, "",
                         {"QT_QPA_PLATFORM=offscreen"});
    // Unusable metadata is only reported: the run must still end with 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("minzoom 9 is above maxzoom 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bounds \"121.7,25.2,121.4,24.9\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vqmap

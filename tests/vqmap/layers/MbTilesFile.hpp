#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace vqmap::test {

// Writes a small .mbtiles file as a writer of the format does: tables metadata and tiles with the
// unique tile index, rows stored from the south (TMS). Open for writing until destroyed.
class MbTilesFile {
public:
    explicit MbTilesFile(const std::string& path, bool withTables = true) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        if (withTables) {
            exec(
                "CREATE TABLE metadata (name TEXT, value TEXT);"
                "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);");
        }
    }
    ~MbTilesFile() { sqlite3_close(db_); }
    MbTilesFile(const MbTilesFile&) = delete;
    MbTilesFile& operator=(const MbTilesFile&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
    }
    void meta(const std::string& name, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO metadata VALUES (?1, ?2)", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    // y counted from the north, as in a tile folder; stored at the TMS row.
    void put(int z, std::int64_t x, std::int64_t y, const std::string& bytes) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, z);
        sqlite3_bind_int64(s, 2, x);
        sqlite3_bind_int64(s, 3, (std::int64_t{1} << z) - 1 - y);
        sqlite3_bind_blob(s, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    // A writer in the middle of a transaction: every reader is locked out until unlock().
    void lock() { exec("BEGIN EXCLUSIVE; INSERT INTO metadata VALUES ('lock', 'held');"); }
    void unlock() { exec("ROLLBACK"); }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace vqmap::test

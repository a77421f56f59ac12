/*
 * Stores tiles in an SQLite database laid out as MBTiles, either one by one with put or in bulk
 * from another file with copyTilesFrom. open creates or checks the database and prepares the two
 * statements that has and put reuse. Writes gather in one transaction, tracked by inTransaction_
 * and batched_, until flush commits it or abandonBatch rolls it back. describe comes last: it
 * merges the run's bounds and levels with the stored metadata and commits them with any tiles
 * still waiting.
 */
#include "MbTilesStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "TileFormat.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap_seed {

namespace {

// The unique indexes are what make INSERT OR REPLACE and INSERT OR IGNORE work by key. IF NOT
// EXISTS lets the same text run on an existing file, where creating an index fails if the table
// already holds duplicate keys.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS metadata (name TEXT, value TEXT);"
    "CREATE UNIQUE INDEX IF NOT EXISTS metadata_name ON metadata (name);"
    "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
    "CREATE UNIQUE INDEX IF NOT EXISTS tile_index ON tiles (zoom_level, tile_column, tile_row);";

std::string message(sqlite3* db) { return sqlite3_errmsg(db); }

// The names of the tables (and views) of the database, or false with error.
bool tableNames(sqlite3* db, std::map<std::string, std::string>& types, std::string& error) {
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view')", -1, &query,
                                nullptr);
    // rc starts as the result of the prepare, so a failed prepare skips the loop and falls through
    // to the error below; finalizing a null statement does nothing.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(query);
        if (rc != SQLITE_ROW) break;
        types[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
    }
    sqlite3_finalize(query);
    if (rc == SQLITE_DONE) return true;
    // SQLite reads the file at the first query rather than on opening, so a file of another kind
    // is found out here. The mask reduces an extended result code to its primary one.
    error = (rc & 0xFF) == SQLITE_NOTADB ? "not an SQLite database: refusing to write into it" : message(db);
    return false;
}

std::string formatBox(const vqmap::Extent& box) {
    return vqmap::formatNumber(box.minX) + "," + vqmap::formatNumber(box.minY) + "," + vqmap::formatNumber(box.maxX) +
           "," + vqmap::formatNumber(box.maxY);
}

}  // namespace

std::unique_ptr<MbTilesStore> MbTilesStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The store takes the handle before rc is tested, so that its destructor closes it on each
    // return. SQLite usually gives a handle even when opening fails, and the reason is read from
    // it.
    std::unique_ptr<MbTilesStore> store(new MbTilesStore(db));
    if (rc != SQLITE_OK) {
        error = db ? message(db) : "cannot open the file";
        return nullptr;
    }
    if (!store->setUp(error)) return nullptr;
    return store;
}

bool MbTilesStore::setUp(std::string& error) {
    // Makes a statement wait up to kLockWaitMs for another connection's lock before it fails as
    // busy.
    sqlite3_busy_timeout(db_, kLockWaitMs);
    std::map<std::string, std::string> types;
    if (!tableNames(db_, types, error)) return false;
    // An empty database is new and gets the schema; one with other tables but no "tiles" is left
    // untouched.
    if (!types.empty() && !types.contains("tiles")) {
        error = "an SQLite database of other tables, not an MBTiles file: refusing to write into it";
        return false;
    }
    if (types.contains("tiles") && types["tiles"] != "table") {
        error = "its tiles are a view over other tables: this tool adds tiles only to a plain tiles table";
        return false;
    }
    // Must come before the schema is created, and types must be read before that too: afterwards a
    // new file could not be told from an existing one, whose application id is left alone.
    if (types.empty() && !exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), error))
        return false;
    if (!exec(kSchema, error)) return false;
    const char* hasSql = "SELECT 1 FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3";
    const char* putSql =
        "INSERT OR REPLACE INTO tiles (zoom_level, tile_column, tile_row, tile_data) VALUES (?1, ?2, ?3, ?4)";
    if (sqlite3_prepare_v2(db_, hasSql, -1, &has_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, putSql, -1, &put_, nullptr) != SQLITE_OK) {
        error = message(db_);
        return false;
    }
    // A file that already names its format keeps it; otherwise the first tile put decides.
    formatKnown_ = metadata().contains("format");
    return true;
}

// Commits a batch that is still open but drops the error, so a caller who needs to know calls
// flush first. The statements are finalized before the connection they belong to is closed.
MbTilesStore::~MbTilesStore() {
    std::string ignored;
    flush(ignored);
    sqlite3_finalize(has_);
    sqlite3_finalize(put_);
    sqlite3_close_v2(db_);
}

bool MbTilesStore::exec(const char* sql, std::string& error) {
    char* text = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &text) == SQLITE_OK) return true;
    // The text is allocated by SQLite and must go back through sqlite3_free, which accepts null.
    error = text ? text : message(db_);
    sqlite3_free(text);
    return false;
}

// Binds the three key parameters that the has and put statements share. TileId counts rows from
// the north and MBTiles from the south, so the row is flipped: at level 3, y 2 becomes 8 - 1 - 2 =
// 5.
void MbTilesStore::bindKey(sqlite3_stmt* statement, const TileId& tile) {
    sqlite3_bind_int(statement, 1, tile.z);
    sqlite3_bind_int64(statement, 2, tile.x);
    sqlite3_bind_int64(statement, 3, (std::int64_t{1} << tile.z) - 1 - tile.y);
}

// Also finds tiles of the batch not yet committed, as they were written on the same connection. A
// query that fails counts as not found.
bool MbTilesStore::has(const TileId& tile) {
    bindKey(has_, tile);
    const bool found = sqlite3_step(has_) == SQLITE_ROW;
    // The reset ends the read and readies the statement for the next key; left open, it would hold
    // its read lock.
    sqlite3_reset(has_);
    return found;
}

bool MbTilesStore::put(const TileId& tile, std::string_view bytes, std::string& error) {
    if (!inTransaction_) {
        // IMMEDIATE takes the write lock at the start of the batch, so a conflict with another
        // writer shows before any tile is written.
        if (!exec("BEGIN IMMEDIATE", error)) return false;
        inTransaction_ = true;
    }
    if (!formatKnown_) {
        if (!setMetadata("format", std::string(TileFormat::of(bytes)), error)) return false;
        formatKnown_ = true;
    }
    bindKey(put_, tile);
    // SQLITE_STATIC means SQLite does not copy the bytes. They have to stay valid until the step
    // is done, and clearing the bindings afterwards drops the pointer to them.
    sqlite3_bind_blob64(put_, 4, bytes.data(), bytes.size(), SQLITE_STATIC);
    const int rc = sqlite3_step(put_);
    sqlite3_reset(put_);
    sqlite3_clear_bindings(put_);
    if (rc != SQLITE_DONE) {
        error = message(db_);
        abandonBatch();
        return false;
    }
    // The batch is committed when batched_ reaches kBatch; until then true means written but not
    // yet committed.
    if (++batched_ < kBatch || flush(error)) return true;
    --batched_;  // this tile is reported as not stored; pending() counts the others lost
    return false;
}

// After a failed write the whole batch goes, so that what pending() counted as lost is lost.
void MbTilesStore::abandonBatch() {
    std::string ignored;
    // After some errors, such as a full disk, SQLite may already have rolled back by itself.
    // Autocommit is then on again and a ROLLBACK would fail. batched_ is left as it is; flush
    // clears it after a successful COMMIT.
    if (inTransaction_ && sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK", ignored);
    inTransaction_ = false;
}

bool MbTilesStore::flush(std::string& error) {
    if (!inTransaction_) return true;
    if (!exec("COMMIT", error)) {
        abandonBatch();
        return false;
    }
    inTransaction_ = false;
    batched_ = 0;
    return true;
}

// Replaces the value when the name exists, by way of the unique index on metadata. Inside an open
// batch the row is committed or rolled back with the tiles.
bool MbTilesStore::setMetadata(const std::string& name, const std::string& value, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO metadata (name, value) VALUES (?1, ?2)", -1, &statement,
                           nullptr) != SQLITE_OK) {
        error = message(db_);
        return false;
    }
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return true;
    error = message(db_);
    return false;
}

// Rows with a null name or value are left out, so callers see them as absent. A failing query
// gives an empty or partial map rather than an error.
std::map<std::string, std::string> MbTilesStore::metadata() {
    std::map<std::string, std::string> rows;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, value FROM metadata", -1, &query, nullptr) == SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto* name = sqlite3_column_text(query, 0);
            const auto* value = sqlite3_column_text(query, 1);
            if (name && value) rows[reinterpret_cast<const char*>(name)] = reinterpret_cast<const char*>(value);
        }
    }
    sqlite3_finalize(query);
    return rows;
}

bool MbTilesStore::copyTilesFrom(const std::string& path, std::int64_t& copied, std::int64_t& offered,
                                 std::string& error) {
    copied = offered = 0;
    // Commits the open batch first, because copyAttached starts its own transaction and SQLite
    // does not nest BEGIN.
    if (!flush(error)) return false;
    // The other file is outside input: its schema is not trusted (no functions from its views).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS source", -1, &attach, nullptr);
    // The path is bound as a parameter, so quotes in a file name need no escaping.
    if (rc == SQLITE_OK) sqlite3_bind_text(attach, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) {
        error = message(db_);
        return false;
    }
    const bool ok = copyAttached(copied, offered, error);
    std::string ignored;
    // The copy's transaction and queries have to be over by now, since SQLite will not detach a
    // database in use. The result goes to ignored so that it cannot overwrite the error of the
    // copy.
    exec("DETACH DATABASE source", ignored);
    return ok;
}

bool MbTilesStore::copyAttached(std::int64_t& copied, std::int64_t& offered, std::string& error) {
    sqlite3_stmt* query = nullptr;
    std::string type;
    if (sqlite3_prepare_v2(db_, "SELECT type FROM source.sqlite_master WHERE name = 'tiles'", -1, &query, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        type = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
    // type stays empty when the query fails or finds nothing named "tiles", which is how the two
    // messages are told apart.
    if (type != "table") {
        error = type.empty() ? "not an MBTiles file: no table \"tiles\"" : "its tiles are a view, not a plain table";
        return false;
    }
    // query can be reused after the finalize: a failed prepare sets it to null, so it is not
    // finalized twice. The length of a null is null, so rows without data are not counted.
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM source.tiles WHERE length(tile_data) > 0", -1, &query, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        offered = sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    inTransaction_ = true;
    // Tiles already stored win over the source's. With 100 offered and 30 of their keys present,
    // 70 are copied. The filter must match that of the count above, or the two numbers could not
    // be compared.
    if (!exec("INSERT OR IGNORE INTO main.tiles (zoom_level, tile_column, tile_row, tile_data) "
              "SELECT zoom_level, tile_column, tile_row, tile_data FROM source.tiles WHERE length(tile_data) > 0",
              error)) {
        abandonBatch();
        return false;
    }
    // Must be read before the metadata insert below, which would replace the count with its own.
    copied = sqlite3_changes64(db_);
    if (!formatKnown_) {
        std::string ignored;  // a file without a metadata table names no format
        exec(
            "INSERT OR IGNORE INTO main.metadata (name, value) SELECT name, value FROM source.metadata "
            "WHERE name = 'format'",
            ignored);
        formatKnown_ = metadata().contains("format");
    }
    return flush(error);
}

bool MbTilesStore::describe(const SeedDescription& description, std::string& error) {
    std::map<std::string, std::string> old = metadata();
    vqmap::Extent box = description.box;
    int first = description.firstLevel;
    int last = description.lastLevel;
    // An earlier run's record widens this one's, so that no stored tile falls outside it.
    if (old.contains("bounds")) {
        const vqmap::Extent before = vqmap::Extent::fromString(old["bounds"]);
        // The sum is finite only if the four numbers are, so one test turns away bounds with an
        // infinite or NaN edge.
        if (std::isfinite(before.minX + before.minY + before.maxX + before.maxY)) box.join(before);
    }
    // Indexing with [] adds an empty entry when the key is missing. That is harmless for these two
    // keys, but the contains tests below must not follow such an access to their own keys.
    const auto oldMin = vqmap::parseLeadingNumber(old["minzoom"]);
    const auto oldMax = vqmap::parseLeadingNumber(old["maxzoom"]);
    // The level range only grows: a stored 3 to 10 and a run over 5 to 12 give 3 to 12. A stored
    // minimum below 0 or a maximum above kMaxLevel is ignored.
    if (oldMin && *oldMin >= 0) first = std::min(first, static_cast<int>(*oldMin));
    if (oldMax && *oldMax <= TileCover::kMaxLevel) last = std::max(last, static_cast<int>(*oldMax));
    const double centreX = (box.minX + box.maxX) / 2;
    const double centreY = (box.minY + box.maxY) / 2;
    std::vector<std::pair<std::string, std::string>> rows{
        {"bounds", formatBox(box)},
        {"center", description.center ? description.center->format()
                                      : vqmap::formatNumber(centreX) + "," + vqmap::formatNumber(centreY) + "," +
                                            std::to_string(first)},
        {"minzoom", std::to_string(first)},
        {"maxzoom", std::to_string(last)}};
    // Name, type, version and description are written only where missing, so values already in the
    // file survive; a given attribution replaces the old one.
    if (!old.contains("name")) rows.emplace_back("name", description.name);
    if (!old.contains("type")) rows.emplace_back("type", "baselayer");
    if (!old.contains("version")) rows.emplace_back("version", "1");
    if (!old.contains("description")) rows.emplace_back("description", "Tiles seeded by vqmap-seed");
    if (!description.attribution.empty()) rows.emplace_back("attribution", description.attribution);
    // Joins the batch that put may have left open, so the last tiles and the metadata about them
    // are committed together.
    if (!inTransaction_) {
        if (!exec("BEGIN IMMEDIATE", error)) return false;
        inTransaction_ = true;
    }
    for (const auto& [name, value] : rows) {
        if (!setMetadata(name, value, error)) return false;
    }
    return flush(error);
}

}  // namespace vqmap_seed

/*
 * Looks up tile data in an SQLite file and shares one reader per path for as long as a caller
 * holds it. open finds or makes the reader; its constructor connects, and prepare checks the
 * tables, loads the metadata and compiles the tile query. tileQuery_ is set only once all of that
 * has worked, and readTile goes by it: while it is null, retryable_ decides between a new prepare
 * and a plain Broken. Errors met by a single lookup go into that call's message and leave problem_
 * alone.
 */
#include "vqmap/platform/io/MbTilesReader.hpp"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vqmap {

namespace {

constexpr int kMaxLevel = 30;                   // 2^30 columns still fit the key's integers
constexpr std::size_t kMaxMetadataRows = 1000;  // a file of more is not honest about what it holds
constexpr int kMaxMetadataValue = 64 * 1024;    // bytes; longer values are dropped

// Our own words for SQLite's codes; the library's text can quote parts of the file.
std::string describe(int code) {
    // Compared with the whole code, because the switch sees only the low byte, which here is plain
    // SQLITE_READONLY.
    if (code == SQLITE_READONLY_ROLLBACK)
        return "a write was interrupted and awaits recovery by a program that may write";
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
            return "not an SQLite database";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "locked by another program";
        case SQLITE_CORRUPT:
            return "damaged database";
        case SQLITE_CANTOPEN:
            return "cannot open the file";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "no permission to read the file";
        case SQLITE_IOERR:
            return "cannot read the file";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return std::string("SQLite: ") + sqlite3_errstr(code);
    }
}

// Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xFF is 5, SQLITE_BUSY.
bool isLock(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

// Weak pointers, so the table itself keeps no reader alive; the last holder's release closes the
// connection.
std::map<std::string, std::weak_ptr<MbTilesReader>>& openReaders() {
    static std::map<std::string, std::weak_ptr<MbTilesReader>> readers;
    return readers;
}

}  // namespace

std::shared_ptr<MbTilesReader> MbTilesReader::open(const std::string& file) {
    std::error_code code;
    std::filesystem::path full = std::filesystem::absolute(file, code);
    // Different spellings of a path meet in one key: "a/../b.mbtiles" and "b.mbtiles" share a
    // reader while the working folder is the same.
    const std::string key = code ? file : full.lexically_normal().string();
    auto& readers = openReaders();
    for (auto it = readers.begin(); it != readers.end();) it = it->second.expired() ? readers.erase(it) : std::next(it);
    if (auto held = readers[key].lock()) return held;
    std::shared_ptr<MbTilesReader> reader(new MbTilesReader(key));
    readers[key] = reader;
    return reader;
}

MbTilesReader::MbTilesReader(std::string file) : file_(std::move(file)) { connect(); }

MbTilesReader::~MbTilesReader() {
    // The statement is finalized before its connection is closed. Both calls accept null, which is
    // what a failed connect can leave.
    sqlite3_finalize(tileQuery_);
    sqlite3_close_v2(db_);
}

void MbTilesReader::connect() {
    std::error_code code;
    const auto status = std::filesystem::status(file_, code);
    if (!std::filesystem::exists(status)) {
        problem_ = "no such file";
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem_ = "not a regular file";
        return;
    }
    const int opened = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a handle even when the open fails, so db_ may be set here; the
    // destructor closes it.
    if (opened != SQLITE_OK) {
        problem_ = describe(opened);
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // No memory mapping (mmap_size stays 0), though it reads 1.7 times as fast in bench_mbtiles: a
    // file cut short by another program (a copy over it) would then end the process with SIGBUS.
    prepare();
}

// Runs from connect, and again from readTile after a lock, so each run starts over and clears
// retryable_ first. Opening does not read the file's contents, so a file that is not a database
// first shows in the query here.
bool MbTilesReader::prepare() {
    retryable_ = false;
    sqlite3_stmt* tables = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                "name IN ('tiles', 'metadata')",
                                -1, &tables, nullptr);
    bool hasTiles = false;
    bool hasMetadata = false;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(tables);
        if (rc != SQLITE_ROW) break;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        hasTiles = hasTiles || std::strcmp(name, "tiles") == 0;
        hasMetadata = hasMetadata || std::strcmp(name, "metadata") == 0;
    }
    sqlite3_finalize(tables);
    // SQLITE_DONE is the only good end. A prepare that failed skips the loop and arrives here with
    // its own code.
    if (rc != SQLITE_DONE) return failWith(rc);
    if (!hasTiles) {
        problem_ = "not an MBTiles file: no table \"tiles\"";
        return false;
    }
    if (hasMetadata && !readMetadata()) return false;
    rc = sqlite3_prepare_v3(db_,
                            "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3",
                            -1, SQLITE_PREPARE_PERSISTENT, &tileQuery_, nullptr);
    if (rc != SQLITE_OK) {
        // A table "tiles" without the format's columns.
        if ((rc & 0xFF) == SQLITE_ERROR) {
            problem_ = "not an MBTiles file: the table \"tiles\" lacks the format's columns";
            return false;
        }
        return failWith(rc);
    }
    problem_.clear();
    return true;
}

bool MbTilesReader::readMetadata() {
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name, value FROM metadata", -1, &rows, nullptr);
    std::map<std::string, std::string> read;
    while ((rc == SQLITE_OK || rc == SQLITE_ROW) && read.size() < kMaxMetadataRows) {
        rc = sqlite3_step(rows);
        if (rc != SQLITE_ROW) break;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        if (name == nullptr || value == nullptr || sqlite3_column_bytes(rows, 1) > kMaxMetadataValue) continue;
        // emplace keeps the first row of a repeated name. The value is copied by its byte count,
        // so zero bytes inside it survive.
        read.emplace(name, std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(rows, 1))));
    }
    sqlite3_finalize(rows);
    // SQLITE_ROW here means that the loop stopped at kMaxMetadataRows; the rows read so far are
    // kept.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // A metadata table of other columns holds nothing we can use; the tiles still count.
        if ((rc & 0xFF) == SQLITE_ERROR) return true;
        return failWith(rc);
    }
    metadata_ = std::move(read);
    return true;
}

bool MbTilesReader::failWith(int code) {
    problem_ = describe(code);
    retryable_ = isLock(code);
    return false;
}

MbTilesReader::Status MbTilesReader::readTile(int z, std::int64_t x, std::int64_t y, std::size_t maxBytes,
                                              std::vector<std::uint8_t>& bytes, std::string& message) {
    bytes.clear();
    message.clear();
    // A lock met while preparing is tried again here. If prepare fails once more it has set
    // problem_ and retryable_ anew, so the status below fits the latest failure.
    if (tileQuery_ == nullptr && !(retryable_ && prepare())) {
        message = problem_;
        return retryable_ ? Status::Locked : Status::Broken;
    }
    if (z < 0 || z > kMaxLevel || x < 0 || y < 0 || x >= (std::int64_t{1} << z) || y >= (std::int64_t{1} << z)) {
        message = "no tile there: outside the tiling";
        return Status::NoTile;
    }
    sqlite3_bind_int(tileQuery_, 1, z);
    sqlite3_bind_int64(tileQuery_, 2, x);
    // The file counts rows from the south: at level 3, y = 2 becomes 8 - 1 - 2 = 5.
    sqlite3_bind_int64(tileQuery_, 3, (std::int64_t{1} << z) - 1 - y);
    const int rc = sqlite3_step(tileQuery_);
    Status status = Status::Ok;
    if (rc == SQLITE_ROW) {
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(tileQuery_, 0));
        if (size == 0) {
            message = "empty tile in the file";
            status = Status::NoTile;
        } else if (size > maxBytes) {
            message = "tile larger than " + std::to_string(maxBytes) + " bytes";
            status = Status::TooLarge;
        } else {
            // The pointer is good only until the statement is stepped or reset, so the bytes are
            // copied before the reset below.
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(tileQuery_, 0));
            bytes.assign(data, data + size);
        }
    } else if (rc == SQLITE_DONE) {
        message = "no such tile in the file";
        status = Status::NoTile;
    } else {
        // A lock passes, and a damaged page may spoil only some tiles: the reader stays usable.
        message = describe(rc);
        status = isLock(rc) ? Status::Locked : Status::Broken;
    }
    // Every status set above falls through to this reset: SQLite refuses new bindings on a
    // statement in progress, and an unfinished read would keep its lock on the file.
    sqlite3_reset(tileQuery_);
    return status;
}

}  // namespace vqmap

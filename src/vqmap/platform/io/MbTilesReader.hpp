#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vqmap {

// One .mbtiles file (MBTiles 1.3: a `metadata` table of name/value rows and a `tiles` table of
// zoom_level, tile_column, tile_row, tile_data, rows counted from the south as in TMS), open
// read-only through SQLite. open() hands out the one reader of a file while anyone holds it, so a
// file has one connection however many layers and loads use it; the tile query is prepared once.
//
// Blocking: every call runs on the calling thread, which is the UI thread. readTile is one lookup
// by the tiles table's key (files of the format carry a unique index on it): a few page reads and
// nothing else. A file that a writer holds locked answers Locked at once, without waiting; the
// next read tries again. open() also reads the metadata table once.
//
// Files come from outside and are not trusted: only regular files are opened (a pipe would block),
// the connection runs in SQLite's defensive mode with an untrusted schema, and a damaged file
// gives a problem text and no tiles, never a crash. One thread only: the process-wide table of
// open readers is not locked. Messages never hold the path.
class MbTilesReader {
public:
    enum class Status {
        Ok,        // bytes hold the tile's data
        NoTile,    // the file has no tile there, or an empty one
        Locked,    // a writer holds the file; a later read may succeed
        TooLarge,  // the tile's data is larger than the caller takes
        Broken,    // the file cannot serve tiles: not SQLite, not MBTiles, damaged, unreadable
    };

    // The reader of the file (made absolute first), opened on first use. Never null: a file that
    // cannot be opened gives a reader whose getProblem() says why.
    static std::shared_ptr<MbTilesReader> open(const std::string& file);
    ~MbTilesReader();
    MbTilesReader(const MbTilesReader&) = delete;
    MbTilesReader& operator=(const MbTilesReader&) = delete;

    // Empty while the file serves tiles; else why not ("not an SQLite database", "not an MBTiles
    // file: no table \"tiles\"", "locked by another program", ...).
    const std::string& getProblem() const { return problem_; }
    // The metadata rows, name to value; empty when the file has no metadata table (or none could
    // be read yet because the file was locked).
    const std::map<std::string, std::string>& getMetadata() const { return metadata_; }
    const std::string& getFile() const { return file_; }

    // The tile of level z, column x and row y, y counted southwards from the north (XYZ, as in a
    // tile folder) and turned into the file's TMS row here. `bytes` is cleared first; `message`
    // says what went wrong for every status but Ok.
    Status readTile(int z, std::int64_t x, std::int64_t y, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                    std::string& message);

private:
    explicit MbTilesReader(std::string file);
    void connect();
    // Checks the tables, reads the metadata, prepares the tile query; false with problem_ set.
    bool prepare();
    bool readMetadata();
    bool failWith(int code);  // sets problem_ from SQLite's code; always false

    std::string file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* tileQuery_ = nullptr;  // prepared once, reset after every lookup
    std::map<std::string, std::string> metadata_;
    std::string problem_;
    bool retryable_ = false;  // problem_ is a lock: prepare again on the next read
};

}  // namespace vqmap

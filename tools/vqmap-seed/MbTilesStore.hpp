#pragma once

#include <map>
#include <memory>
#include <string>

#include "TileStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace vqmap_seed {

// Seeded tiles in an .mbtiles file (MBTiles 1.3: tables metadata and tiles, a unique index on
// the tile key, rows stored from the south as TMS counts them). Tiles go in batches of kBatch per
// transaction, so a run cut short loses at most one batch and the file stays whole (SQLite's
// journal). An existing file is added to; a file that is not SQLite, or an SQLite database with
// other tables but no MBTiles ones, is refused rather than written into.
class MbTilesStore : public TileStore {
public:
    static constexpr int kBatch = 256;                      // tiles per transaction
    static constexpr int kLockWaitMs = 5000;                // how long a write waits for another program's lock
    static constexpr unsigned kApplicationId = 0x4D504258;  // "MPBX", as the format asks

    // Null with error when the file cannot be opened or made one of ours.
    static std::unique_ptr<MbTilesStore> open(const std::string& path, std::string& error);
    ~MbTilesStore() override;  // commits what is pending
    MbTilesStore(const MbTilesStore&) = delete;
    MbTilesStore& operator=(const MbTilesStore&) = delete;

    bool has(const TileId& tile) override;
    bool put(const TileId& tile, std::string_view bytes, std::string& error) override;
    bool flush(std::string& error) override;
    std::int64_t pending() const override { return batched_; }  // after a failed write: the batch lost
    bool describe(const SeedDescription& description, std::string& error) override;

    // The metadata rows as they stand.
    std::map<std::string, std::string> metadata();
    // Adds the tiles of another MBTiles file (a plain tiles table; empty blobs left out) that this
    // one lacks, and its format when this one names none; a tile both hold keeps this one's.
    // `copied` counts the tiles added, `offered` the other file's tiles. Flushes first.
    bool copyTilesFrom(const std::string& path, std::int64_t& copied, std::int64_t& offered, std::string& error);

private:
    explicit MbTilesStore(sqlite3* db) : db_(db) {}
    bool setUp(std::string& error);
    bool exec(const char* sql, std::string& error);
    bool setMetadata(const std::string& name, const std::string& value, std::string& error);
    void bindKey(sqlite3_stmt* statement, const TileId& tile);
    void abandonBatch();
    bool copyAttached(std::int64_t& copied, std::int64_t& offered, std::string& error);

    sqlite3* db_;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    bool inTransaction_ = false;
    int batched_ = 0;
    bool formatKnown_ = false;  // the metadata names the tiles' format
};

}  // namespace vqmap_seed

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "vqmap/platform/net/TileDiskCacheEntry.hpp"

namespace vqmap {

class Job;

// A bounded folder of remote tile replies, one file per address (TileDiskCacheEntry), kept under at
// most getMaxBytes() bytes by dropping the least recently used. ByteFetch uses it for http: and
// https: addresses when a loader is given one: a fresh entry is served without asking the
// network; a stale one is asked for again with If-None-Match / If-Modified-Since, and a 304
// refreshes it (HttpFreshness decides what is kept and for how long).
//
// Files are named by 32 hexadecimal digits of the SHA-256 digest of the address, never by the
// address, so no address can name a path outside the folder; only files of that name (and the
// "index") are ever read, replaced or removed, whatever else the folder holds. A file that is
// cut, changed, of another address or unreadable is a miss, and is removed.
//
// The index (sizes and order of use) lives in memory and in the file "index", written at
// flush(), on destruction and at most every kIndexInterval seconds while the cache changes. On
// construction the folder is read against the index: entries it lacks are taken in from their
// headers (as used before the others, oldest file first), rows without a file are dropped, and
// with no index at all (or one that is not a regular file, larger than kMaxIndexBytes or with an
// overlong row) the order of use is rebuilt from the files' times. Replacing a file goes
// through a temporary one and a rename, so a reader never sees half of one.
//
// Blocking: every call reads or writes the disk on the calling thread (the UI thread); find and
// store touch one file, the constructor lists the folder (a full cache holds thousands of files:
// an application opens it with openInBackground). Not for use by two threads at once; two
// processes on one folder only lose each other's order of use.
class TileDiskCache {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = std::uint64_t{256} << 20;
    static constexpr double kIndexInterval = 60;  // seconds
    // An index larger than this (about 800 000 rows) or with a row longer than any row is damaged.
    static constexpr std::size_t kMaxIndexBytes = std::size_t{64} << 20;
    using Clock = std::function<double()>;  // seconds since the Unix epoch

    // Opens (and makes) the folder. A folder that cannot be made or read leaves a cache that
    // keeps nothing and says why in getProblem().
    explicit TileDiskCache(std::filesystem::path folder = defaultFolder(), std::uint64_t maxBytes = kDefaultMaxBytes,
                           Clock clock = systemClock);
    ~TileDiskCache();
    TileDiskCache(const TileDiskCache&) = delete;
    TileDiskCache& operator=(const TileDiskCache&) = delete;

    // Made as by the constructor, but on the worker pool: done gets the cache on the UI thread,
    // later, e.g. to hand it to Tile::setCache, as long as the caller holds the returned job (on
    // virtual time it arrives at the next advance).
    using Opened = std::function<void(std::shared_ptr<TileDiskCache>)>;
    [[nodiscard]] static std::shared_ptr<Job> openInBackground(std::filesystem::path folder, std::uint64_t maxBytes,
                                                               Opened done, Clock clock = systemClock);

    // "tiles" under the platform's cache location for this application (QStandardPaths
    // CacheLocation, e.g. ~/.cache/<organisation>/<application>/tiles).
    static std::filesystem::path defaultFolder();
    static double systemClock();
    // The file name of an address in the folder.
    static std::string fileName(const std::string& address);

    // The entry of the address, read and checked, which counts as a use; none when there is none
    // or it is damaged (then it is removed).
    std::optional<TileDiskCacheEntry> find(const std::string& address);
    bool isFresh(const TileDiskCacheEntry& entry) const { return entry.expiresAt > now(); }
    // Keeps the entry under the address (replacing any), as the most recently used, then drops
    // the least recently used others until the total fits. False, keeping nothing (and dropping
    // an older entry of the address), when the entry alone is over the limit or cannot be written.
    bool store(const std::string& address, const TileDiskCacheEntry& entry);
    bool contains(const std::string& address) const;  // not a use
    void remove(const std::string& address);
    void clear();
    void flush();  // writes the index now

    // A smaller limit drops entries at once.
    void setMaxBytes(std::uint64_t bytes);
    std::uint64_t getMaxBytes() const { return maxBytes_; }
    std::uint64_t getTotalBytes() const { return totalBytes_; }  // of the entry files
    std::size_t getEntryCount() const { return entries_.size(); }
    const std::filesystem::path& getFolder() const { return folder_; }
    const std::string& getProblem() const { return problem_; }
    double now() const { return clock_(); }

private:
    struct Meta {
        std::uint64_t bytes = 0;
        std::uint64_t stamp = 0;  // order of use: higher is more recent
    };

    void open();
    std::unordered_map<std::string, Meta> readIndex() const;
    void writeIndex();
    // Takes in a file that the index does not hold, if it is a sound entry of its name.
    bool adopt(const std::string& name, std::uint64_t size, Meta& meta) const;
    void put(const std::string& name, Meta meta);
    void touch(const std::string& name, Meta& meta);
    void drop(const std::string& name);
    void evictOver(std::uint64_t limit);
    void changed();  // the index may be written
    std::filesystem::path pathOf(const std::string& name) const { return folder_ / name; }

    std::filesystem::path folder_;
    std::uint64_t maxBytes_;
    Clock clock_;
    std::string problem_;
    std::unordered_map<std::string, Meta> entries_;  // by file name
    std::map<std::uint64_t, std::string> byUse_;     // stamp to file name, least recent first
    std::uint64_t totalBytes_ = 0;
    std::uint64_t nextStamp_ = 1;
    double lastIndexWrite_ = 0;
    bool usable_ = false;  // the folder is there
    bool dirty_ = false;
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap_seed {

// The command line of vqmap-seed:
//   --url TEMPLATE --bbox MINLON,MINLAT,MAXLON,MAXLAT --levels A-B --out FILE.mbtiles|DIR
//       [--rate N] [--connections N] [--max-tiles N] [--attribution TEXT]
//       [--timeout SECONDS] [--dry-run] [--shard K/N]
//   --from-folder DIR --out FILE.mbtiles [--attribution TEXT]
//   --merge FILE.mbtiles... --out FILE.mbtiles
struct SeedOptions {
    static constexpr double kDefaultRate = 2;  // requests a second: what public tile servers ask of tools
    static constexpr double kMaxRate = 100;
    static constexpr int kDefaultConnections = 2;
    static constexpr int kMaxConnections = 6;  // what Qt opens to one host at most
    static constexpr std::int64_t kDefaultMaxTiles = 10000;
    static constexpr double kDefaultTimeout = 30;  // seconds, one request
    static constexpr int kMaxShards = 10000;

    enum class Mode { Seed, FromFolder, Merge, Help };
    Mode mode = Mode::Seed;
    std::string url;
    vqmap::Extent box;
    int firstLevel = 0;
    int lastLevel = 0;
    std::string out;
    std::string fromFolder;
    double rate = kDefaultRate;
    int connections = kDefaultConnections;
    std::int64_t maxTiles = kDefaultMaxTiles;
    std::string attribution;
    bool hidpi = false;  // {r} of the template reads "@2x"
    double timeout = kDefaultTimeout;
    bool dryRun = false;  // count the tiles and estimate their size from a sample; store nothing
    int shard = 1;        // this run fetches shard `shard` of `shards` (TileCover::shard)
    int shards = 1;
    std::vector<std::string> mergeFrom;  // Mode::Merge: the packs to join into out

    // False with a message for the user when the arguments make no sense.
    static bool parse(const std::vector<std::string>& args, SeedOptions& options, std::string& error);
    static std::string usage();
    // Whether out names an .mbtiles file (by its extension, any case) rather than a folder.
    bool outIsMbTiles() const;
};

}  // namespace vqmap_seed

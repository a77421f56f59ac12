#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vqmap_seed {

// Joins .mbtiles files (the shards of one region, seeded with --shard K/N on several machines)
// into one: every tile of each, in the order given (a tile two files hold keeps the first one's),
// and a record of them all: bounds that take in every file's, the lowest minzoom and highest
// maxzoom, and every distinct attribution, joined by "; ". The output is added to when it is
// there, as a seeding run adds to it.
class PackMerge {
public:
    struct Result {
        std::int64_t files = 0;
        std::int64_t tiles = 0;       // added to the output
        std::int64_t duplicates = 0;  // offered by a file but already there
        int firstLevel = 0;
        int lastLevel = 0;
    };

    // False with a message naming the file at fault; what was joined before it stays, whole.
    static bool run(const std::vector<std::string>& inputs, const std::string& out, Result& result, std::string& error);
};

}  // namespace vqmap_seed

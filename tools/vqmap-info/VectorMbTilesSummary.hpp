#pragma once

#include <iosfwd>
#include <string>

namespace vqmap_info {

// The summary of a vector .mbtiles file (metadata "format" pbf): its levels, bounds and the layers
// its "json" metadata lists, then what a sample of its tiles holds, per layer: feature counts by
// geometry type and keys. The sample is the 3 x 3 tiles of its last level around its "center"
// (else the middle of its bounds). As text or as one JSON object on one line.
class VectorMbTilesSummary {
public:
    VectorMbTilesSummary() = delete;

    // Whether the path names an .mbtiles file (by its extension, without case).
    static bool handles(const std::string& path);
    // The exit status: 0 described, 1 unreadable or not a vector tile file. Tiles of the sample
    // that do not decode are named on err and left out.
    static int describe(const std::string& path, bool json, std::ostream& out, std::ostream& err);
};

}  // namespace vqmap_info

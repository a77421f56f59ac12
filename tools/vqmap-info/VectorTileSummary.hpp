#pragma once

#include <iosfwd>
#include <string>

namespace vqmap_info {

// The summary of one Mapbox Vector Tile (.mvt, .pbf, optionally .gz): per layer its version,
// extent, feature count by geometry type and keys; as text or as one JSON object on one line.
class VectorTileSummary {
public:
    VectorTileSummary() = delete;

    // Whether the path names a vector tile (by its extension, without case).
    static bool handles(const std::string& path);
    // Writes the summary to out, warnings and the reason of a refusal to err; the exit status
    // (0 described, 1 unreadable or refused).
    static int describe(const std::string& path, bool json, std::ostream& out, std::ostream& err);
};

}  // namespace vqmap_info

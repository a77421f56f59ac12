#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap {

// What an .mbtiles file says it covers, from its metadata: the levels "minzoom".."maxzoom" and
// the box "bounds" (west,south,east,north in degrees), over the Web Mercator tiling with rows
// counted southwards. Values that make no sense bound nothing (levels 0..30, no box), and say so
// in notes, one line each for the user ("minzoom 9 is above maxzoom 3: ...").
struct MbTilesCoverage {
    std::int32_t minZoom = 0;
    std::int32_t maxZoom = 30;
    std::optional<Extent> bounds;
    std::vector<std::string> notes;

    static MbTilesCoverage fromMetadata(const std::map<std::string, std::string>& metadata);
    // The tile (level, m, n) lies inside the tiling and the box, whatever the levels say.
    bool inBounds(std::int32_t level, std::int32_t m, std::int32_t n) const;
    // Inside the levels too.
    bool covers(std::int32_t level, std::int32_t m, std::int32_t n) const {
        return level >= minZoom && level <= maxZoom && inBounds(level, m, n);
    }
};

}  // namespace vqmap

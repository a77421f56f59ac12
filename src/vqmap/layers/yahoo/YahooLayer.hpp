#pragma once

#include <cstdint>
#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// Base of the Yahoo tile sources, levels 2 to 17 always. Yahoo counts levels down from 18 and
// rows upward from the middle of the level: on a level with an even number of rows the last row
// of the upper half is 0 and the lower half is negative.
class YahooLayer : public TileLayer {
public:
    static constexpr std::int32_t YAHOO_MAX = 18;
    static constexpr const char* RASTER_VERSION = "1.9";
    static constexpr const char* VECTOR_VERSION = "100401";

protected:
    YahooLayer(std::string id, OptionRecord* options);

    // The "&x=..&y=..&z=.." part of both addresses.
    std::string cellQuery(const Cell& cell) const;
};

}  // namespace vqmap

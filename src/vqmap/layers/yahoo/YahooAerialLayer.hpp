#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "vqmap/layers/yahoo/YahooLayer.hpp"

namespace vqmap {

// Yahoo aerial tiles: host TileServiceHosts::yahooAerial with the index picked by a counter
// shared by all aerial layers ("", "1", "2", "3" in turn), path
// /ae/ximg?v=1.9&t=a&s=256r=1&x=..&y=..&z=.. (the query text exactly as the service took it).
class YahooAerialLayer : public YahooLayer {
public:
    static constexpr std::array<const char*, 4> indexer = {"", "1", "2", "3"};

    YahooAerialLayer(std::string id, OptionRecord* options) : YahooLayer(std::move(id), options) {}

    std::string getTileUrl(const Cell& cell) override;

private:
    static inline std::int32_t counter = 0;
};

}  // namespace vqmap

#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/yahoo/YahooLayer.hpp"

namespace vqmap {

// Yahoo road tiles: host TileServiceHosts::yahooRoad, path /kp/tl?cs=100401&v=&x=..&y=..&z=..
// (v is sent empty).
class YahooRoadLayer : public YahooLayer {
public:
    YahooRoadLayer(std::string id, OptionRecord* options) : YahooLayer(std::move(id), options) {}

    std::string getTileUrl(const Cell& cell) override;
};

}  // namespace vqmap

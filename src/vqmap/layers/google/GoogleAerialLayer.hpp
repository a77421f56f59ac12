#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/google/GoogleLayer.hpp"

namespace vqmap {

// Google satellite tiles: host TileServiceHosts::googleSatellite number getCounter(), path
// /kh/v={rasterVersion}&x={m}&y={n}&z={level} (no "?").
class GoogleAerialLayer : public GoogleLayer {
public:
    GoogleAerialLayer(std::string id, OptionRecord* options) : GoogleLayer(std::move(id), options) {}

    std::string getTileUrl(const Cell& cell) override;
};

}  // namespace vqmap

#pragma once

#include <string>
#include <utility>

#include "vqmap/layers/google/GoogleLayer.hpp"

namespace vqmap {

// Google road tiles: host TileServiceHosts::googleMap number getCounter(), path
// /vt/lyrs=m@{vectorVersion}&hl=zh-TW&x={m}&y={n}&z={level}&s={suffix} (no "?": the service
// reads the parameters from the path).
class GoogleRoadLayer : public GoogleLayer {
public:
    GoogleRoadLayer(std::string id, OptionRecord* options) : GoogleLayer(std::move(id), options) {}

    std::string getTileUrl(const Cell& cell) override;
};

}  // namespace vqmap

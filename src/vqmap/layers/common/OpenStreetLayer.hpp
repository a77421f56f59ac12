#pragma once

#include <array>
#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// The OpenStreetMap standard tiles: host TileServiceHosts::openStreetMap under a sub-domain
// chosen at random per tile, path /{level}/{m}/{n}.png.
class OpenStreetLayer : public TileLayer {
public:
    static constexpr std::array<const char*, 3> host = {"a", "b", "c"};

    OpenStreetLayer(std::string id, OptionRecord* options);

    std::string getTileUrl(const Cell& cell) override;
};

}  // namespace vqmap

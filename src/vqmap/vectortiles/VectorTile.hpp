#pragma once

#include <string_view>
#include <vector>

#include "vqmap/vectortiles/VectorTileLayer.hpp"

namespace vqmap {

// A decoded vector tile: its layers in the order of the tile, names unique.
struct VectorTile {
    std::vector<VectorTileLayer> layers;

    // The layer of that name, or nullptr.
    const VectorTileLayer* layer(std::string_view name) const {
        for (const VectorTileLayer& l : layers) {
            if (l.name() == name) return &l;
        }
        return nullptr;
    }
};

}  // namespace vqmap

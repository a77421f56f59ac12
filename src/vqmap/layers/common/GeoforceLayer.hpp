#pragma once

#include <string>
#include <string_view>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// A vendor layout with levels counted down from 17 and "IMG_" file names, rows from the top:
// url/layers/{z}/{m}/IMG_{m}_{n}_{z}.{extension}, z = 17 - level.
// Options "url" (""), "layers" (""), "extension" ("jpg"), each trimmed.
class GeoforceLayer : public TileLayer {
public:
    GeoforceLayer(std::string id, OptionRecord* options);

    std::string getTileUrl(const Cell& cell) override;
    static std::string trimUrl(std::string_view text);

private:
    std::string base_;
    std::string extension_;
};

}  // namespace vqmap

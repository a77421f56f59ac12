#pragma once

#include <string>
#include <string_view>

#include "vqmap/layers/TileLayer.hpp"

namespace vqmap {

// A folder of tiles laid out as url/layers/{level}/{m}/{n}.{extension}, rows from the top.
// Options "url" (""), "layers" (""), "extension" ("png"), each trimmed.
class OpenStreetLocalLayer : public TileLayer {
public:
    OpenStreetLocalLayer(std::string id, OptionRecord* options);

    std::string getTileUrl(const Cell& cell) override;
    static std::string trimUrl(std::string_view text);

private:
    std::string base;  // url + "/" + layers
    std::string extension;
};

}  // namespace vqmap

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// A folder of tiles laid out as url/layers/{level}/{m}/{n}.{extension}, rows from the top.
// Options "url" (""), "layers" (""), "extension" ("png"), each trimmed.
class OpenStreetLocalLayer : public TileLayer {
public:
    OpenStreetLocalLayer(std::string id, OptionRecord* options);
    // A base map over a folder that holds {level}/{m}/{n}.png directly.
    static std::shared_ptr<OpenStreetLocalLayer> overFolder(std::string id, const std::filesystem::path& folder);

    std::string getTileUrl(const Cell& cell) override;
    static std::string trimUrl(std::string_view text);

private:
    std::string base_;  // url + "/" + layers
    std::string extension_;
};

}  // namespace vqmap

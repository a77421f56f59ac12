#pragma once

#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// A TMS server, rows from the bottom: url/{version}/{layers}/{level}/{m}/{y}.{extension}.
// Options "url" (""), "layers" (""), "version" ("1.0.0"), "extension" ("jpg").
class TmsLayer : public TileLayer {
public:
    TmsLayer(std::string id, OptionRecord* options);

    std::string getTileUrl(const Cell& cell) override;

private:
    std::string url_;
    std::string layers_;
    std::string version_;
    std::string extension_;
};

}  // namespace vqmap

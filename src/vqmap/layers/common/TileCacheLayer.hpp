#pragma once

#include <string>

#include "vqmap/layers/tiles/TileLayer.hpp"

namespace vqmap {

// A TileCache directory layout, rows from the bottom:
// url/layers/{zz}/{x1}/{x2}/{x3}/{y1}/{y2}/{y3}.{extension}, where x1 x2 x3 are the millions,
// thousands and units of the column in groups of three digits, and likewise y of the row.
// Options "url" (""), "layers" (""), "extension" ("jpeg"), not trimmed.
class TileCacheLayer : public TileLayer {
public:
    TileCacheLayer(std::string id, OptionRecord* options);

    std::string getTileUrl(const Cell& cell) override;
    static std::string zeroPad(double number, int width);

private:
    std::string base_;
    std::string extension_;
};

}  // namespace vqmap

#pragma once

#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/vectorstyle/StyleLayer.hpp"

namespace vqmap {

// A vector tile source named by a style: either a TileJSON address (url) or tile address
// templates ({z}/{x}/{y}), with the zoom range the tiles exist for.
struct StyleSource {
    std::string name;
    std::string url;
    std::vector<std::string> tiles;
    double minzoom = 0;
    double maxzoom = 22;
    Extent bounds{-180, -85.051129, 180, 85.051129};  // degrees: west, south, east, north
    std::string attribution;
};

// A style as read: its sources and its layers in drawing order (index 0 drawn first), plus
// what the reader skipped, each skipped property or operator named once.
struct StyleDocument {
    int version = 8;
    std::string name;
    std::vector<StyleSource> sources;
    std::vector<StyleLayer> layers;
    std::vector<std::string> warnings;

    const StyleSource* findSource(const std::string& sourceName) const;
    const StyleLayer* findLayer(const std::string& layerId) const;
};

}  // namespace vqmap

/*
 * Builds tile addresses by joining text: the constructor trims the options and fixes the base
 * once, and getTileUrl adds the numbers of the cell to it.
 */
#include "vqmap/layers/common/GeoforceLayer.hpp"

#include <utility>

#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

GeoforceLayer::GeoforceLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    const std::string url = trimUrl(reader.getString("url", "").value_or(""));
    const std::string layers = trimUrl(reader.getString("layers", "").value_or(""));
    base_ = url + "/" + layers;
    extension_ = trimUrl(reader.getString("extension", "jpg").value_or(""));
}

std::string GeoforceLayer::getTileUrl(const Cell& cell) {
    // Level 15 gives z = 2, so m = 10, n = 20 ends in "/2/10/IMG_10_20_2.jpg" with the default
    // extension.
    const std::string z = std::to_string(17 - cell.level);
    const std::string m = std::to_string(cell.m);
    return wrapUrl(base_ + "/" + z + "/" + m + "/IMG_" + m + "_" + std::to_string(cell.n) + "_" + z + "." + extension_);
}

std::string GeoforceLayer::trimUrl(std::string_view text) { return std::string(trimBlanks(text)); }

}  // namespace vqmap

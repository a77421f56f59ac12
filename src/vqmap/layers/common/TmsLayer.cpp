/*
 * Builds tile addresses for a TMS server from four options read once at construction, turning the
 * row round because cells count from the top.
 */
#include "vqmap/layers/common/TmsLayer.hpp"

#include <cstdint>
#include <utility>

#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

TmsLayer::TmsLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    url_ = reader.getString("url", "").value_or("");
    layers_ = reader.getString("layers", "").value_or("");
    version_ = reader.getString("version", "1.0.0").value_or("");
    extension_ = reader.getString("extension", "jpg").value_or("");
}

std::string TmsLayer::getTileUrl(const Cell& cell) {
    // The highest row is asked of the space on each call; with 7, cell row 2 is requested as 5.
    const std::int64_t maxN = getSpace() ? getSpace()->getCurrentMaxN() : 0;
    return wrapUrl(url_ + "/" + version_ + "/" + layers_ + "/" + std::to_string(cell.level) + "/" +
                   std::to_string(cell.m) + "/" + std::to_string(maxN - cell.n) + "." + extension_);
}

}  // namespace vqmap

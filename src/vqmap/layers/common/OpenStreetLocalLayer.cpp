#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"

#include <utility>

#include "vqmap/core/Cell.hpp"
#include "vqmap/layers/common/AddressText.hpp"

namespace vqmap {

OpenStreetLocalLayer::OpenStreetLocalLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    const std::string url = trimUrl(reader.getString("url", "").value_or(""));
    const std::string layers = trimUrl(reader.getString("layers", "").value_or(""));
    base = url + "/" + layers;
    extension = trimUrl(reader.getString("extension", "png").value_or(""));
}

std::string OpenStreetLocalLayer::getTileUrl(const Cell& cell) {
    return wrapUrl(base + "/" + std::to_string(cell.level) + "/" + std::to_string(cell.m) + "/" +
                   std::to_string(cell.n) + "." + extension);
}

std::string OpenStreetLocalLayer::trimUrl(std::string_view text) { return AddressText::trim(text); }

}  // namespace vqmap

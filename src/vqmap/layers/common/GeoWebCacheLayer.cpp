#include "vqmap/layers/common/GeoWebCacheLayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/layers/common/AddressText.hpp"

namespace vqmap {

GeoWebCacheLayer::GeoWebCacheLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    url = reader.getString("url", "").value_or("");
    layers = reader.getString("layers", "").value_or("");
    extension = reader.getString("extension", "jpeg").value_or("");
}

void GeoWebCacheLayer::initialize(std::shared_ptr<Space> space) {
    TileLayer::initialize(space);
    prefix = url + "/" + AddressText::replaceAll(layers, ":", "_") + "/" +
             AddressText::replaceAll(space ? space->getSrsCode() : std::string(), ":", "_") + "_";
}

void GeoWebCacheLayer::updateVariables(std::int32_t z) {
    level = z;
    // Clamped so that the shift stays defined for any level a space could hand over.
    const std::int32_t shift = std::clamp(z >> 1, 0, 61);
    half = std::int64_t{2} << shift;
    digits = half > 10 ? static_cast<std::int32_t>(std::floor(std::log10(static_cast<double>(half)))) + 1 : 1;
    doubleDigits = 2 * digits;
}

std::string GeoWebCacheLayer::getTileUrl(const Cell& cell) {
    if (cell.level != level) updateVariables(cell.level);
    const std::int64_t maxN = getSpace() ? getSpace()->getCurrentMaxN() : 0;
    const std::int64_t x = cell.m;
    const std::int64_t y = maxN - cell.n;
    const auto hx = static_cast<double>(x / half);
    const auto hy = static_cast<double>(y / half);
    return wrapUrl(prefix + zeroPad(cell.level, 2) + "/" + zeroPad(hx, digits) + "_" + zeroPad(hy, digits) + "/" +
                   zeroPad(static_cast<double>(x), doubleDigits) + "_" + zeroPad(static_cast<double>(y), doubleDigits) +
                   "." + extension);
}

std::string GeoWebCacheLayer::zeroPad(double number, int width) { return AddressText::zeroPad(number, width); }

}  // namespace vqmap

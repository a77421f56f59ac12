/*
 * Builds tile addresses for a directory tree in which neighbouring tiles share a folder. The
 * constructor reads the options, initialize joins them with the space's code into prefix_, and
 * getTileUrl appends the numbers of the cell. initialize has to run before getTileUrl, since
 * prefix_ is empty until then. The folder size and padding widths depend on the level alone and
 * are kept between calls.
 */
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

GeoWebCacheLayer::GeoWebCacheLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    url_ = reader.getString("url", "").value_or("");
    layers_ = reader.getString("layers", "").value_or("");
    extension_ = reader.getString("extension", "jpeg").value_or("");
}

void GeoWebCacheLayer::initialize(std::shared_ptr<Space> space) {
    TileLayer::initialize(space);
    prefix_ = url_ + "/" + AddressText::replaceAll(layers_, ":", "_") + "/" +
              AddressText::replaceAll(space ? space->getSrsCode() : std::string(), ":", "_") + "_";
}

void GeoWebCacheLayer::updateVariables(std::int32_t z) {
    level_ = z;
    // Clamped so that the shift stays defined for any level a space could hand over.
    const std::int32_t shift = std::clamp(z >> 1, 0, 61);
    // Level 6 gives shift 3, half 16, two digits and four for the file; column 37 then lies in
    // folder 37 / 16 = 2, written "02", as file "0037".
    half_ = std::int64_t{2} << shift;
    digits_ = half_ > 10 ? static_cast<std::int32_t>(std::floor(std::log10(static_cast<double>(half_)))) + 1 : 1;
    doubleDigits_ = 2 * digits_;
}

std::string GeoWebCacheLayer::getTileUrl(const Cell& cell) {
    // Consecutive cells of one level reuse the values; level_ starts at -1, so a first cell at
    // level 0 still computes them.
    if (cell.level != level_) updateVariables(cell.level);
    const std::int64_t maxN = getSpace() ? getSpace()->getCurrentMaxN() : 0;
    const std::int64_t x = cell.m;
    const std::int64_t y = maxN - cell.n;
    const auto hx = static_cast<double>(x / half_);
    const auto hy = static_cast<double>(y / half_);
    return wrapUrl(prefix_ + zeroPad(cell.level, 2) + "/" + zeroPad(hx, digits_) + "_" + zeroPad(hy, digits_) + "/" +
                   zeroPad(static_cast<double>(x), doubleDigits_) + "_" +
                   zeroPad(static_cast<double>(y), doubleDigits_) + "." + extension_);
}

std::string GeoWebCacheLayer::zeroPad(double number, int width) { return AddressText::zeroPad(number, width); }

}  // namespace vqmap

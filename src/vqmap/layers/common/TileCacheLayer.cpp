/*
 * Builds tile addresses for a directory tree that splits column and row into groups of three
 * digits. The constructor fixes the base and the extension; getTileUrl turns the row round to
 * count from the bottom and lets groups() spell both numbers.
 */
#include "vqmap/layers/common/TileCacheLayer.hpp"

#include <cstdint>
#include <utility>

#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

namespace {

// "/a/b/c" of the three-digit groups of v: millions (uncut), thousands, units.
std::string groups(std::int64_t v) {
    // For 1234567 the parts are 1, 234 and 567, giving "/001/234/567".
    return "/" + TileCacheLayer::zeroPad(static_cast<double>(v / 1000000), 3) + "/" +
           TileCacheLayer::zeroPad(static_cast<double>(v / 1000 % 1000), 3) + "/" +
           TileCacheLayer::zeroPad(static_cast<double>(v % 1000), 3);
}

}  // namespace

TileCacheLayer::TileCacheLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    const std::string url = reader.getString("url", "").value_or("");
    const std::string layers = reader.getString("layers", "").value_or("");
    base_ = url + "/" + layers;
    extension_ = reader.getString("extension", "jpeg").value_or("");
}

std::string TileCacheLayer::getTileUrl(const Cell& cell) {
    // The highest row comes from the space, not from cell.level; with 7 as the highest, row 0
    // becomes 7 and row 7 becomes 0.
    const std::int64_t maxN = getSpace() ? getSpace()->getCurrentMaxN() : 0;
    const std::int64_t x = cell.m;
    const std::int64_t y = maxN - cell.n;
    return wrapUrl(base_ + "/" + zeroPad(cell.level, 2) + groups(x) + groups(y) + "." + extension_);
}

std::string TileCacheLayer::zeroPad(double number, int width) { return AddressText::zeroPad(number, width); }

}  // namespace vqmap

/*
 * Converts the map's cell numbering into the column, row and level query the Yahoo layers append.
 */
#include "vqmap/layers/yahoo/YahooLayer.hpp"

#include <utility>

#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

YahooLayer::YahooLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options, LevelRange{2, 17}) {}

std::string YahooLayer::cellQuery(const Cell& cell) const {
    const std::int32_t maxN = getSpace() ? getSpace()->getCurrentMaxN() : 0;
    // With maxN 8, n = 3, 4, 5 give y = 1, 0, -1; without a space y is -n.
    const std::int32_t y = (maxN >> 1) - cell.n;
    return "&x=" + std::to_string(cell.m) + "&y=" + std::to_string(y) + "&z=" + std::to_string(YAHOO_MAX - cell.level);
}

}  // namespace vqmap

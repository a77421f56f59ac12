/*
 * Builds road tile addresses; each call takes the next shared host number and a freshly drawn
 * suffix, so two calls for one cell can give different addresses.
 */
#include "vqmap/layers/google/GoogleRoadLayer.hpp"

#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

std::string GoogleRoadLayer::getTileUrl(const Cell& cell) {
    const std::string host =
        TileServiceHosts::expand(TileServiceHosts::current().googleMap, std::to_string(getCounter()));
    return wrapUrl(host + "/vt/lyrs=m@" + vectorVersion + "&hl=zh-TW&x=" + std::to_string(cell.m) +
                   "&y=" + std::to_string(cell.n) + "&z=" + std::to_string(cell.level) + "&s=" + getSuffix());
}

}  // namespace vqmap

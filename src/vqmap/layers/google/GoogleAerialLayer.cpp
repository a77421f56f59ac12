/*
 * Builds satellite tile addresses from the shared raster version and the next shared host number,
 * so asking twice for one cell can name two different hosts.
 */
#include "vqmap/layers/google/GoogleAerialLayer.hpp"

#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

std::string GoogleAerialLayer::getTileUrl(const Cell& cell) {
    const std::string host =
        TileServiceHosts::expand(TileServiceHosts::current().googleSatellite, std::to_string(getCounter()));
    return wrapUrl(host + "/kh/v=" + rasterVersion + "&x=" + std::to_string(cell.m) + "&y=" + std::to_string(cell.n) +
                   "&z=" + std::to_string(cell.level));
}

}  // namespace vqmap

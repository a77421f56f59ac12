/*
 * Builds an aerial tile address, moving the shared host counter on with each call.
 */
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"

#include "vqmap/layers/tiles/TileServiceHosts.hpp"

namespace vqmap {

std::string YahooAerialLayer::getTileUrl(const Cell& cell) {
    // After index 3 the counter stands at 4 and wraps here, before the lookup.
    if (counter > 3) counter = 0;
    const char* index = indexer[static_cast<std::size_t>(counter++)];
    return wrapUrl(TileServiceHosts::expand(TileServiceHosts::current().yahooAerial, index) +
                   "/ae/ximg?v=" + RASTER_VERSION + "&t=a&s=256r=1" + cellQuery(cell));
}

}  // namespace vqmap

/*
 * Joins the current road host, the fixed version and the inherited cell query into one address.
 */
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"

#include "vqmap/layers/tiles/TileServiceHosts.hpp"

namespace vqmap {

std::string YahooRoadLayer::getTileUrl(const Cell& cell) {
    return wrapUrl(TileServiceHosts::current().yahooRoad + "/kp/tl?cs=" + VECTOR_VERSION + "&v=" + cellQuery(cell));
}

}  // namespace vqmap

/*
 * Composes WMS tile addresses from a fixed part merged once and a box set on each call.
 */
#include "vqmap/protocols/opengis/GetMap.hpp"

#include "vqmap/protocols/opengis/WmsParameters.hpp"

namespace vqmap {

GetMap::GetMap(const std::string& url, const std::string& layers, const std::string& extension, const std::string& srs,
               double tileSize)
    : Protocol(url) {
    WmsParameters::setGetMap(query, VERSION, layers, "image/" + extension, srs, tileSize);
    query.mergeParameters();
}

std::string GetMap::getTileUrl(double minX, double minY, double maxX, double maxY) {
    // Set after the merge, so the box stays out of the fixed address.
    query.setParameter("BBOX", WmsParameters::boxText(minX, minY, maxX, maxY));
    return query.getUrl();
}

}  // namespace vqmap

/*
 * Composes WMS tile addresses on Protocol2, with the fixed part merged once and the box set for
 * each tile.
 */
#include "vqmap/protocols/opengis/GetMap2.hpp"

#include "vqmap/protocols/opengis/WmsParameters.hpp"

namespace vqmap {

GetMap2::GetMap2(const std::string& url, const std::string& layers, const std::string& extension,
                 const std::string& srs, double tileSize)
    : Protocol2(url) {
    // The comparison is exact: "jpg" gives image/jpeg, while "JPG" gives image/JPG.
    const std::string format = "image/" + (extension == "jpg" ? std::string("jpeg") : extension);
    WmsParameters::setGetMap(query, VERSION, layers, format, srs, tileSize);
    query.mergeParameters();
}

std::string GetMap2::getTileUrl(double minX, double minY, double maxX, double maxY) {
    query.setParameter("BBOX", WmsParameters::boxText(minX, minY, maxX, maxY));
    return query.getUrl();
}

}  // namespace vqmap

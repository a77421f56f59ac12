/*
 * Asks a WMS server what lies under one pixel, by describing the map image again and naming the
 * pixel in it; the constructor sets and merges the whole request.
 */
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"

#include "vqmap/protocols/opengis/WmsParameters.hpp"

namespace vqmap {

GetFeatureInfo::GetFeatureInfo(const std::string& url, const std::string& layers, const std::string& srs, double minX,
                               double minY, double maxX, double maxY, double width, double height, int x, int y)
    : Protocol(url) {
    query.setParameter("SERVICE", "WMS");
    query.setParameter("REQUEST", "GetFeatureInfo");
    query.setParameter("VERSION", VERSION);
    query.setParameter("LAYERS", layers);
    query.setParameter("QUERY_LAYERS", layers);
    query.setParameter("INFO_FORMAT", INFO_FORMAT);
    query.setParameter("EXCEPTIONS", "text/plain");
    query.setParameter("SRS", srs);
    query.setParameter("STYLES", "");
    query.setParameter("FORMAT", "png");
    // Box, size and pixel belong together: X and Y mean a place only relative to WIDTH, HEIGHT and
    // BBOX.
    query.setParameter("BBOX", WmsParameters::boxText(minX, minY, maxX, maxY));
    query.setParameter("WIDTH", width);
    query.setParameter("HEIGHT", height);
    query.setParameter("X", x);
    query.setParameter("Y", y);
    query.mergeParameters();
}

}  // namespace vqmap

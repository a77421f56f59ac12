/*
 * Supplies the parameter texts that the WMS requests share. setGetMap writes into a composer the
 * caller owns and leaves BBOX out, because the box changes from tile to tile. boxText makes that
 * value through Extent, so GetMap, GetMap2 and GetFeatureInfo all write their boxes in the same
 * form.
 */
#include "vqmap/protocols/opengis/WmsParameters.hpp"

#include "vqmap/core/Extent.hpp"
#include "vqmap/protocols/UrlComposer.hpp"

namespace vqmap {

void WmsParameters::setGetMap(UrlComposer& query, std::string_view version, std::string_view layers,
                              std::string_view format, std::string_view srs, double tileSize) {
    query.setParameter("SERVICE", "WMS");
    query.setParameter("REQUEST", "GetMap");
    query.setParameter("VERSION", version);
    query.setParameter("LAYERS", layers);
    query.setParameter("SRS", srs);
    query.setParameter("WIDTH", tileSize);
    query.setParameter("HEIGHT", tileSize);
    query.setParameter("FORMAT", format);
    query.setParameter("STYLES", "");
    query.setParameter("TRANSPARENT", true);
    query.setParameter("TILED", "true");
    query.setParameter("EXCEPTIONS", "application/vnd.ogc.se_inimage");
}

std::string WmsParameters::boxText(double minX, double minY, double maxX, double maxY) {
    return Extent{minX, minY, maxX, maxY}.toString();
}

}  // namespace vqmap

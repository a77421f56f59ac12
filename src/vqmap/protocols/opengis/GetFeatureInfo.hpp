#pragma once

#include <string>

#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

// A WMS 1.1.0 GetFeatureInfo request for one pixel of a map image, complete at construction:
// SERVICE=WMS, REQUEST=GetFeatureInfo, VERSION=1.1.0, LAYERS and QUERY_LAYERS (both the given
// layers), INFO_FORMAT=application/vnd.ogc.gml, EXCEPTIONS=text/plain, SRS, STYLES (empty),
// FORMAT=png, BBOX, WIDTH, HEIGHT, X, Y, in this order, values percent-encoded. The user adds
// listeners and sends it with startQuery().
//
// The reply is kept as text (getResponse()) and not parsed here: it is GML for the GML reader.
// What servers really send: MapServer answers INFO_FORMAT application/vnd.ogc.gml with its own
// "msGMLOutput" document (a <layer>_layer element per layer, a <layer>_feature element per
// feature, attributes as child elements, no gml:featureMember and no geometry), and answers a
// bad request with an XML service exception report despite EXCEPTIONS=text/plain.
class GetFeatureInfo : public Protocol {
public:
    static constexpr const char* VERSION = "1.1.0";
    static constexpr const char* INFO_FORMAT = "application/vnd.ogc.gml";

    // The box (in srs) is the map image's, width x height pixels; (x, y) the pixel from its
    // top-left corner.
    GetFeatureInfo(const std::string& url, const std::string& layers, const std::string& srs, double minX, double minY,
                   double maxX, double maxY, double width, double height, int x, int y);
};

}  // namespace vqmap

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/datas/parsers/DocumentResult.hpp"
#include "vqmap/datas/parsers/KmlStyle.hpp"

namespace vqmap {

// What a KML document holds, as KmlReader reads it. Geometry i of each buffer has its attributes
// at entry i of the list of the same kind, and its resolved style (null when the placemark names
// none, or one the document does not define) at entry i of the style list of that kind. A
// placemark with several geometry kinds shares one Attributes object among them. One geometry
// per placemark (or multi-geometry) of each kind; attributes are the "name" and "description"
// texts, each only when the placemark has that child; `skipped` lists placemarks and values.
struct KmlResult : DocumentResult {
    std::vector<std::shared_ptr<const KmlStyle>> stylePoint;
    std::vector<std::shared_ptr<const KmlStyle>> styleLine;
    std::vector<std::shared_ptr<const KmlStyle>> styleFace;
    // Shared styles keyed "#" + id (Style elements, and StyleMaps by their "normal" style).
    std::map<std::string, std::shared_ptr<const KmlStyle>> styles;
    // KML coordinates are WGS 84 longitude and latitude, as they stand.
    std::string srsCode = "EPSG:4326";
};

}  // namespace vqmap

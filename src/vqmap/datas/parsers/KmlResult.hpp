#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/datas/parsers/KmlStyle.hpp"
#include "vqmap/datas/parsers/XmlIssue.hpp"
#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"

namespace vqmap {

class Attributes;

// What a KML document holds, as KmlReader reads it. Geometry i of each buffer has its attributes
// at entry i of the list of the same kind, and its resolved style (null when the placemark names
// none, or one the document does not define) at entry i of the style list of that kind. A
// placemark with several geometry kinds shares one Attributes object among them.
struct KmlResult {
    // One geometry per placemark (or multi-geometry) of each kind; never null.
    std::shared_ptr<VQBPoint> vqbPoint = std::make_shared<VQBPoint>();
    std::shared_ptr<VQBPolyline> vqbLine = std::make_shared<VQBPolyline>();
    std::shared_ptr<VQBPolygon> vqbFace = std::make_shared<VQBPolygon>();
    // "name" and "description" texts, each only when the placemark has that child.
    std::vector<std::shared_ptr<Attributes>> dataPoint;
    std::vector<std::shared_ptr<Attributes>> dataLine;
    std::vector<std::shared_ptr<Attributes>> dataFace;
    std::vector<std::shared_ptr<const KmlStyle>> stylePoint;
    std::vector<std::shared_ptr<const KmlStyle>> styleLine;
    std::vector<std::shared_ptr<const KmlStyle>> styleFace;
    // Shared styles keyed "#" + id (Style elements, and StyleMaps by their "normal" style).
    std::map<std::string, std::shared_ptr<const KmlStyle>> styles;
    // KML coordinates are WGS 84 longitude and latitude, as they stand.
    std::string srsCode = "EPSG:4326";

    // Set when the document could not be read at all (not XML, not readable); everything above
    // is then empty.
    std::optional<XmlIssue> error;
    // Placemarks and values skipped, with the offset of the bad element.
    XmlIssueList skipped;

    bool ok() const { return !error.has_value(); }
};

}  // namespace vqmap

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/datas/parsers/XmlIssue.hpp"
#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"

namespace vqmap {

class Attributes;

// What a GML document holds, as GmlReader reads it: one geometry per feature member, in the
// buffer of its kind, with its attributes at the same index of the list of that kind.
struct GmlResult {
    std::shared_ptr<VQBPoint> vqbPoint = std::make_shared<VQBPoint>();
    std::shared_ptr<VQBPolyline> vqbLine = std::make_shared<VQBPolyline>();
    std::shared_ptr<VQBPolygon> vqbFace = std::make_shared<VQBPolygon>();
    std::vector<std::shared_ptr<Attributes>> dataPoint;
    std::vector<std::shared_ptr<Attributes>> dataLine;
    std::vector<std::shared_ptr<Attributes>> dataFace;

    // The reference system the document declares: the first srsName met on a geometry read (or,
    // without one, on a gml:Envelope), as written, and as an engine code ("EPSG:3826") when it
    // is one of the usual EPSG forms; both empty when the document declares none. Coordinates
    // are kept as they stand: no axis is swapped for any form of name.
    std::string srsName;
    std::string srsCode;

    // Set when the document could not be read at all; everything above is then empty.
    std::optional<XmlIssue> error;
    // Members skipped or read only in part, with the offset of the element concerned.
    XmlIssueList skipped;

    bool ok() const { return !error.has_value(); }
};

}  // namespace vqmap

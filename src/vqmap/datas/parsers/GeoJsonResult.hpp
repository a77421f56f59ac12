#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/parsers/DocumentResult.hpp"

namespace vqmap {

// What a GeoJSON text holds, as GeoJsonReader reads it: one geometry per feature and kind (a
// feature whose GeometryCollection mixes kinds has one in each, sharing its Attributes), the
// attributes at the same index of the list of that kind, and the feature's "id" at the same index
// of the id list of that kind (empty when it has none). `skipped` lists features left out.
struct GeoJsonResult : DocumentResult {
    std::vector<std::string> idPoint;
    std::vector<std::string> idLine;
    std::vector<std::string> idFace;
    // "EPSG:4326" (longitude, latitude) unless an older "crs" member names another code the
    // engine knows; crsName is that name as written, empty without a crs member.
    std::string srsCode = "EPSG:4326";
    std::string crsName;
    // The top-level "bbox" as written: minX is the west edge and maxX the east edge, so a box
    // across the antimeridian has minX > maxX. Absent when the text has none or a malformed one.
    std::optional<Extent> bbox;
    // The top-level type: "FeatureCollection", "Feature" or a geometry type.
    std::string type;
    // Features with a null, absent or empty geometry: counted, not kept.
    std::size_t withoutGeometry = 0;
    // Features kept (or, with nothing left, counted above) whose geometry, or a part or ring of
    // it, had no position: what has none is left out. Valid GeoJSON, listed for callers that
    // refuse it (the offset is the geometry's end).
    XmlIssueList emptied;

    bool bboxCrossesAntimeridian() const { return bbox && bbox->minX > bbox->maxX; }
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/core/Extent.hpp"

namespace vqmap_info {

// What the tool says about one file, whatever its kind.
struct FieldInfo {
    std::string name;
    std::string type;        // "String", "Integer", "Real", "Date", "Logical", ...
    std::string nativeType;  // as the file writes it ("C", "N"), empty when it has none
    int width = 0;           // 0 when the kind has no widths
    int precision = 0;
};

struct FeatureInfo {
    std::int64_t index = 0;
    std::vector<std::pair<std::string, std::string>> values;  // in field order
    std::string wkt;
};

struct InfoReport {
    std::string path;
    std::string kind;          // "ESRI Shapefile", "KML", "GML"
    std::string geometryType;  // the file's own name of it ("PolygonZ")
    std::int64_t featureCount = 0;
    std::optional<vqmap::Extent> bounds;       // in the file's reference system
    std::optional<vqmap::Extent> wgs84Bounds;  // of every node converted, when the system is known
    std::optional<std::string> srs;            // a built-in code
    std::string srsName;                       // what the file calls it
    std::optional<std::string> encoding;
    std::vector<FieldInfo> fields;
    std::vector<FeatureInfo> features;  // the first few
    std::vector<std::string> warnings;

    // Lines "Key: value" as a person reads them; outside text quoted and escaped.
    void writeText(std::ostream& out) const;
    // One JSON object on one line: "path", "kind", "geometryType", "featureCount", "bounds"
    // ([minx, miny, maxx, maxy] or null), "wgs84Bounds", "srs" (null when unknown), "srsName",
    // "encoding", "fields" ([{"name", "type", "nativeType", "width", "precision"}]),
    // "features" ([{"index", "properties", "wkt"}]) and "warnings".
    void writeJson(std::ostream& out) const;
};

}  // namespace vqmap_info

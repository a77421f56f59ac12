#pragma once

#include <filesystem>
#include <string_view>

#include "vqmap/datas/parsers/GeoJsonResult.hpp"

namespace vqmap {

class JsonSource;

// Reads GeoJSON (RFC 7946, and the older "crs" member) into three geometry buffers (points,
// lines, polygons) with each feature's properties and id, streaming: the text is parsed as it is
// read (a file in chunks), with no tree of it, so memory grows with the geometries kept, not with
// the text (GeoJsonHandler).
//
// The top-level value is a FeatureCollection, a Feature or a bare geometry; every geometry type
// is read, GeometryCollections (nested too) giving one geometry per kind they hold. Positions keep
// x and y (altitudes are dropped); rings are kept as written, in either winding (the first ring of
// a polygon is its exterior). Properties keep their JSON types: texts, numbers (an integer beyond
// 2^53 as its digits), booleans, null as an absent value, and objects and arrays as their compact
// JSON text. An "id" (text or number) is kept as text.
//
// Faults: error (with the byte offset, "byte N: reason") when the text is not JSON, not GeoJSON,
// nests deeper than 64 levels, or its "crs" names no system of the engine; a feature that cannot
// be read is skipped whole and listed in `skipped`. Nothing here throws.
class GeoJsonReader {
public:
    // Any bytes (a reply body, a fuzz input).
    static GeoJsonResult read(std::string_view text);
    // A regular file only, read in chunks.
    static GeoJsonResult readFile(const std::filesystem::path& path);

private:
    static GeoJsonResult readSource(JsonSource& source);
};

}  // namespace vqmap

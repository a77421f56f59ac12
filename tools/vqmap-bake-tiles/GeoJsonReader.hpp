#pragma once

#include <map>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"

namespace vqmap_bake {

// One feature of a GeoJSON FeatureCollection. Polygons keep all rings of all their parts in
// `parts` (outer rings and holes alike: the baker fills them with the even-odd rule); lines keep
// one part per line string; points one part per point.
struct GeoFeature {
    enum class Kind { Point, Line, Polygon };
    Kind kind = Kind::Point;
    std::vector<std::vector<vqmap::Coord>> parts;
    // Properties with text or number values; numbers as their shortest round-trip text.
    std::map<std::string, std::string> properties;

    std::string property(const std::string& name) const;
};

// Reads a GeoJSON FeatureCollection file in WGS 84 with the engine's reader (vqmap::GeoJsonReader),
// strictly: the demo data must draw whole.
class GeoJsonReader {
public:
    // The features in file order, kind by kind (polygons, lines, points; a GeometryCollection
    // gives one feature per kind); false with a message naming the file and the fault ("byte N:
    // ...") when the file cannot be read, is not JSON, is not a FeatureCollection, names another
    // crs, or holds a feature the reader skips (a malformed geometry) or one with an empty
    // geometry, line or ring (the message then names the feature by index and name). Features
    // without geometry (null) are skipped.
    static bool read(const std::string& path, std::vector<GeoFeature>& features, std::string& error);
};

}  // namespace vqmap_bake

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

// Reads a GeoJSON FeatureCollection file (RFC 7946; positions as [x, y] with x longitude).
class GeoJsonReader {
public:
    // The features in file order; false with a message naming the file and the fault when the
    // file cannot be read, is not JSON, is not a FeatureCollection or holds a malformed
    // geometry, an empty line string or an empty ring (the message then names the feature by
    // index and name). Features without geometry (null) are skipped.
    static bool read(const std::string& path, std::vector<GeoFeature>& features, std::string& error);
};

}  // namespace vqmap_bake

#pragma once

#include <memory>
#include <string_view>

namespace vqmap {

class Geometry;

// The geometry of one location cell of a Fusion table: KML geometry elements as the service
// writes them, read by the engine's KML reader as the content of one Placemark.
//
// The placemark's first Point, LineString, Polygon and MultiGeometry child count; a
// MultiGeometry gives one geometry per kind of its children (a MultiPoint, MultiLineString or
// MultiPolygon when there are several of a kind). A polygon-kind geometry wins over a line, a
// line over a point; a multi-geometry of one member is that member.
//
// Coordinates are "longitude,latitude[,altitude]" tuples apart by white space (white space
// around the commas allowed), WGS 84 degrees; the altitude is dropped. A point needs exactly one
// tuple, a line two, a ring three: a cell with any element that falls short, or that holds
// anything but numbers, gives none. Nothing here throws.
class FusionPlacemark {
public:
    FusionPlacemark() = delete;

    // The cell's geometry converted from "EPSG:4326" into srsCode (left in degrees when the code
    // is unknown); null when the cell is not XML or holds no readable geometry.
    static std::shared_ptr<Geometry> read(std::string_view cell, std::string_view srsCode);
};

}  // namespace vqmap

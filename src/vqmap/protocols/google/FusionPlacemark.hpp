#pragma once

#include <memory>
#include <string_view>

namespace vqmap {

class Geometry;

// The geometry of one location cell of a Fusion table: KML geometry elements as the service
// writes them, read as the content of a KML Placemark.
//
// Among the placemark's direct children a Point, a LineString and a Polygon each give one
// geometry of their kind, and a MultiGeometry gives one per kind of its direct children of
// those kinds (a MultiPoint, MultiLineString or MultiPolygon when there are several). The first
// polygon-kind geometry wins, then the first line, then the first point. A polygon is the
// LinearRing of its outerBoundaryIs and one hole per LinearRing of its innerBoundaryIs.
//
// Coordinates are "longitude,latitude[,altitude]" tuples apart by white space (white space
// around the commas allowed), WGS 84 degrees; the altitude is dropped. A point needs one tuple,
// a line two, a ring three; an element that falls short or holds anything but numbers is not
// read. Nothing here throws.
class FusionPlacemark {
public:
    FusionPlacemark() = delete;

    // The cell's geometry converted from "EPSG:4326" into srsCode (left in degrees when the code
    // is unknown); null when the cell is not XML or holds no readable geometry.
    static std::shared_ptr<Geometry> read(std::string_view cell, std::string_view srsCode);
};

}  // namespace vqmap

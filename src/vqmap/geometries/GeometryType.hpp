#pragma once

namespace vqmap {

// The kind of a geometry; the order is the kinds' numbering. GEOMATRYCOLLECTION keeps the
// engine's spelling, and CIRCLE has no class.
enum class GeometryType {
    GEOMETRY,
    GEOPOINT,
    LINEARRING,
    LINESTRING,
    POLYGON,
    MULTIPOINT,
    MULTILINESTRING,
    MULTIPOLYGON,
    GEOMATRYCOLLECTION,
    CIRCLE,
    ENVELOPE,
};

}  // namespace vqmap

#pragma once

namespace vqmap {

// A position in the units of whichever reference system the caller works in: easting or
// longitude, northing or latitude, and a height (callers also carry a zoom level in z).
// Plain mutable fields; the transformation service converts a Coord in place.
struct Coord {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const Coord&, const Coord&) = default;
};

}  // namespace vqmap

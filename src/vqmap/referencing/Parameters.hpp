#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vqmap {

// The parsed definition of a reference system. Angles in radians, lengths in metres. Every real
// is NaN until a key sets it (no defaults here; a projection gives k0 its one default), texts
// are absent, flags false.
struct Parameters {
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    std::optional<std::string> title;
    std::optional<std::string> proj;     // "longlat", "merc", "tmerc" or "plane"
    std::optional<std::string> units;    // unit word as written ("m", "degrees")
    std::optional<std::string> datum;    // datum name to look up
    std::optional<std::string> ellps;    // ellipsoid name to look up
    std::optional<std::string> pm;       // prime-meridian name to look up
    std::optional<std::string> nagrids;  // key "nadgrids"; only "@null" has a meaning
    std::optional<std::string> towgs84;  // comma-separated shift to WGS 84
    double a = kUnset;                   // semi-major axis
    double b = kUnset;                   // semi-minor axis
    double rf = kUnset;                  // inverse flattening
    double lon0 = kUnset;
    double lat0 = kUnset;
    double lat1 = kUnset;
    double lat2 = kUnset;
    double lat_ts = kUnset;
    double alpha = kUnset;
    double longc = kUnset;
    double x0 = kUnset;  // false easting
    double y0 = kUnset;  // false northing
    double k0 = kUnset;  // scale factor, keys "k_0" and "k"
    double k = kUnset;   // carried along, never set by the parser
    bool r_a = false;    // replace the ellipsoid by the sphere of equal area
    std::int32_t zone = 0;
    bool south = false;
    double to_meter = kUnset;
    double from_greenwich = kUnset;  // prime meridian east of Greenwich

    // Fills this record from source (the receiver is the copy).
    void clone(const Parameters& source) { *this = source; }
};

}  // namespace vqmap

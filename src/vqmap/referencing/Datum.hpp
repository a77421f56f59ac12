#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/TypedArray.hpp"
#include "vqmap/referencing/DatumType.hpp"
#include "vqmap/referencing/Ellipsoid.hpp"

namespace vqmap {

// A geodetic datum: an ellipsoid and its shift to WGS 84. Shared read-only once built.
class Datum {
public:
    // towgs84: "dx,dy,dz[,rx,ry,rz,ds]" in metres, arc-seconds and parts per million. A name of
    // "UNKNOWN" makes a datum without information unless the shift holds non-zero values.
    Datum(std::shared_ptr<const Ellipsoid> ellipsoid, const std::optional<std::string>& towgs84, std::string_view code,
          std::string name);

    // Null when the ellipsoid name is unknown.
    static std::shared_ptr<const Datum> createDatum(std::string_view ellipsoidName,
                                                    const std::optional<std::string>& towgs84, std::string_view code,
                                                    std::string name);
    // Case-insensitive lookup in the datum table (one row, "WGS84"); null when absent.
    static std::shared_ptr<const Datum> get(std::string_view name);
    // The table's WGS 84 datum.
    static const std::shared_ptr<const Datum>& WGS84();

    bool compare_datums(const Datum& other) const;

    // Geographic radians (longitude in xs, latitude in ys) from this datum to target, in place;
    // heights are taken as 0 and dropped. Equal datums, or a side without datum information,
    // return before touching the lists.
    void transform(const Datum& target, double* xs, double* ys, std::size_t count) const;
    void transform(const Datum& target, TypedArray<double>& xs, TypedArray<double>& ys) const;

    // x longitude, y latitude (radians), z height (metres) -> geocentric metres on this datum's
    // ellipsoid. Returns false, leaving the coordinate as it was, for a latitude more than 0.1%
    // beyond a pole or NaN.
    bool geodetic_to_geocentric(Coord& coord) const;
    void geocentric_to_wgs84(Coord& coord) const;
    void wgs84_to_geocentric(Coord& coord) const;
    void geocentric_to_geodetic(Coord& coord) const;

    std::shared_ptr<const Ellipsoid> ellipsoid;
    double a;
    double b;
    double es;  // (a² - b²)/a²
    std::string code;
    std::string name;
    DatumType type = DatumType::PJD_WGS84;
    double p0 = 0, p1 = 0, p2 = 0;  // translations, metres
    double p3 = 0, p4 = 0, p5 = 0;  // rotations, radians
    double p6 = 1;                  // scale factor
};

}  // namespace vqmap

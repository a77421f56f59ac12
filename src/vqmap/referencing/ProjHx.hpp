#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/core/TypedArray.hpp"

namespace vqmap {

// Outcome of a conversion. On anything but Ok the coordinates are left exactly as they were.
enum class TransformStatus {
    Ok,             // converted, or nothing to do (equal or absent codes)
    UnknownSource,  // the registry holds no usable reference for the source code
    UnknownTarget,  // the registry holds no usable reference for the target code
};

// The one door for converting coordinates between reference systems (named by code) and for
// measuring on the ellipsoid. Class-wide operations only.
class ProjHx {
public:
    ProjHx() = delete;

    static constexpr const char* PLANE = "PLANE";
    static constexpr const char* GOOGLE = "EPSG:900913";
    static constexpr const char* TWD97_119 = "EPSG:3825";
    static constexpr const char* TWD97_121 = "EPSG:3826";
    static constexpr const char* TWD67_119 = "EPSG:3827";
    static constexpr const char* TWD67_121 = "EPSG:3828";
    static constexpr const char* WGS84 = "EPSG:4326";
    static constexpr double PI_OVER_180 = 0.017453292519943295;
    static constexpr double PIXELS_PER_METER = 96 / 0.0254;

    // An empty code stands for an absent one. Equal codes (exact text) or an absent code return
    // Ok without consulting the registry. Otherwise codes are looked up case-insensitively.
    // z is never touched.
    static TransformStatus transformCoord(std::string_view fromCode, std::string_view toCode, Coord& coord);
    // Two parallel lists of equal length (entry i of each is one point), converted in place.
    // Lists of different length: only the common prefix is converted.
    static TransformStatus transformCoords(std::string_view fromCode, std::string_view toCode, TypedArray<double>& xs,
                                           TypedArray<double>& ys);
    // Raw form of the above for callers holding flat buffers.
    static TransformStatus transformCoords(std::string_view fromCode, std::string_view toCode, double* xs, double* ys,
                                           std::size_t count);
    // Converts the minimum and the maximum corner only and returns the box they span, in that
    // order and not re-ordered; the given box is unchanged. status, when given, receives the
    // outcome (on failure the result equals the input).
    static Extent transformExtent(std::string_view fromCode, std::string_view toCode, const Extent& extent,
                                  TransformStatus* status = nullptr);

    // The unit word of the code's definition ("m", "degrees"); absent for "PLANE" and for codes
    // the registry does not hold.
    static std::optional<std::string> getUnits(std::string_view code);

    // Metres along the polyline through the points, each leg by Vincenty on WGS 84 after both
    // ends are converted to "EPSG:4326". Fewer than 2 points: 0. Unknown code: NaN.
    static double getGeodesicDistance(std::string_view code, const TypedArray<double>& xs,
                                      const TypedArray<double>& ys);
    // Approximate square metres of the ring through the points on a sphere of radius 6378137.
    // The ring is not closed here: pass the first point again at the end to count the closing
    // edge. Fewer than 3 points: 0. Unknown code: NaN.
    static double getGeodesicArea(std::string_view code, const TypedArray<double>& xs, const TypedArray<double>& ys);
    // Exact square metres of the ring through the points on the ellipsoid, its edges geodesics
    // (EllipsoidalArea, within 1e-9 of GeographicLib's Planimeter): the points are converted to
    // "EPSG:4326" and measured on the ellipsoid of the code's system, or on WGS 84 when the
    // conversion shifts the datum onto WGS 84 (TWD67) or the system's figure is a sphere (Web
    // Mercator, whose datum is WGS 84). The ring is closed from its last point to its first
    // (a closed ring measures the same); the value is the smaller of the ring's two sides, never
    // negative. Fewer than 3 points: 0. Unknown code, or an edge between nearly antipodal points: NaN.
    static double getEllipsoidalArea(std::string_view code, const TypedArray<double>& xs, const TypedArray<double>& ys);
    // Metres between two points in degrees, latitude first (Vincenty 1975, inverse, on WGS 84).
    // Longitudes that differ by whole turns name the same meridian. NaN when the iteration does
    // not converge (nearly antipodal points).
    static double distVincenty(double lat1, double lon1, double lat2, double lon2);
};

}  // namespace vqmap

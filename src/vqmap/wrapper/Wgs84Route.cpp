/*
 * Converts points and boxes between two reference systems in two steps with WGS 84 in the middle;
 * boxes go through the point conversion, one corner at a time.
 */
#include "vqmap/wrapper/Wgs84Route.hpp"

#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

namespace {

std::string_view orWgs84(std::string_view code) { return code.empty() ? std::string_view(ProjHx::WGS84) : code; }

}  // namespace

Coord Wgs84Route::transformCoord(std::string_view fromCode, std::string_view toCode, Coord coord) {
    // Work on a copy: if the second step fails, the first has already changed it, and the
    // untouched coord is still there to return.
    Coord converted = coord;
    if (ProjHx::transformCoord(orWgs84(fromCode), ProjHx::WGS84, converted) != TransformStatus::Ok) return coord;
    if (ProjHx::transformCoord(ProjHx::WGS84, orWgs84(toCode), converted) != TransformStatus::Ok) return coord;
    return converted;
}

Extent Wgs84Route::transformExtent(std::string_view fromCode, std::string_view toCode, const Extent& extent) {
    const Coord min = transformCoord(fromCode, toCode, extent.getMin());
    const Coord max = transformCoord(fromCode, toCode, extent.getMax());
    return Extent{min.x, min.y, max.x, max.y};
}

}  // namespace vqmap

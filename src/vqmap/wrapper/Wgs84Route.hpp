#pragma once

#include <string_view>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"

namespace vqmap {

// The conversions of the facade: every one passes through WGS 84 longitude and latitude
// ("EPSG:4326"), in two steps. A direct step between two projected systems applies only the
// datum of the source (none for TWD97 and Web Mercator), so TWD67 <-> Web Mercator or TWD97
// would miss the TWD67 datum shift; through WGS 84 both datums are honoured.
//
// An empty code stands for "EPSG:4326". When either step fails (a code the registry does not
// hold), the input comes back unchanged, as from a single failed conversion. z is carried
// through untouched.
class Wgs84Route {
public:
    Wgs84Route() = delete;

    // Always both steps, even between equal codes.
    static Coord transformCoord(std::string_view fromCode, std::string_view toCode, Coord coord);
    // Corner by corner: the minimum and the maximum corner, in that order, not re-ordered.
    static Extent transformExtent(std::string_view fromCode, std::string_view toCode, const Extent& extent);
};

}  // namespace vqmap

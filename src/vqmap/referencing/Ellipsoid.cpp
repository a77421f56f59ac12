/*
 * Builds reference ellipsoids and serves a fixed set of them by name. The table is filled on the
 * first lookup, and later lookups hand out shared pointers to the same read-only objects. Its rows
 * give the semi-major axis and the inverse flattening, so the constructor works out the other
 * axis.
 */
#include "vqmap/referencing/Ellipsoid.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

// NaN in b_ selects the derivation: 6378137 with rf 298.257223563 gives b of about 6356752.3142.
// If rf_ is NaN as well, b stays NaN.
Ellipsoid::Ellipsoid(double a_, double b_, double rf_, std::string name_)
    : a(a_), b(std::isnan(b_) ? (1 - 1 / rf_) * a_ : b_), rf(rf_), name(std::move(name_)) {}

std::shared_ptr<const Ellipsoid> Ellipsoid::createEllipsoid(double a_, double b_, double rf_, std::string name_) {
    return std::make_shared<const Ellipsoid>(a_, b_, rf_, std::move(name_));
}

std::shared_ptr<const Ellipsoid> Ellipsoid::get(std::string_view key) {
    static const auto table = [] {
        const double unset = std::numeric_limits<double>::quiet_NaN();
        std::map<std::string, std::shared_ptr<const Ellipsoid>, std::less<>> rows;
        auto add = [&](const char* k, double a_, double rf_, const char* n) {
            rows.emplace(k, createEllipsoid(a_, unset, rf_, n));
        };
        add("GRS67", 6378160, 298.247167427, "GRS 1967(IUGG 1967)");
        add("GRS80", 6378137, 298.257222101, "GRS 1980(IUGG, 1980)");
        add("AUST_SA", 6378160, 298.25, "Australian Natl & S. Amer. 1969");
        add("WGS60", 6378165, 298.3, "WGS 60");
        add("WGS66", 6378145, 298.25, "WGS 66");
        add("WGS72", 6378135, 298.26, "WGS 72");
        add("WGS84", 6378137, 298.257223563, "WGS 84");
        return rows;
    }();
    // Row keys must be upper case, because the name is folded before the search.
    auto found = table.find(toUpperAscii(key));
    return found == table.end() ? nullptr : found->second;
}

}  // namespace vqmap

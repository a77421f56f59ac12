/*
 * Parses "+key=value" definitions into reference systems and converts coordinates from one system
 * to another. Construction splits the text into parameters, resolves the names among them, fills
 * in an ellipsoid and datum where none was found, and then creates the projection. A conversion
 * takes points from source units to radians, through the datum shift, and out to target units. The
 * built-in systems live in one registry that is filled on first use and searched by code.
 */
#include "vqmap/referencing/SpatialReference.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "vqmap/referencing/PrimeMeridian.hpp"
#include "vqmap/referencing/projections/ProjLonglat.hpp"
#include "vqmap/referencing/projections/ProjMerc.hpp"
#include "vqmap/referencing/projections/ProjPlane.hpp"
#include "vqmap/referencing/projections/ProjTmerc.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Verbatim; "Cartisian" is the system's own spelling.
constexpr std::array<std::pair<const char*, const char*>, 7> kBuiltIn = {{
    {"PLANE", "+title=Cartisian Plane +proj=plane"},
    {"EPSG:900913",
     "+title=WGS 84 / World Mercator +proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 "
     "+units=m"},
    {"EPSG:3825",
     "+title=TWD97 / TM2 zone 119 +proj=tmerc +lat_0=0 +lon_0=119 +k=0.9999 +x_0=250000 +y_0=0 +ellps=grs80 "
     "+units=m"},
    {"EPSG:3826",
     "+title=TWD97 / TM2 zone 121 +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=grs80 "
     "+units=m"},
    {"EPSG:3827",
     "+title=TWD67 / TM2 zone 119 +proj=tmerc +lat_0=0 +lon_0=119 +k=0.9999 +x_0=250000 +y_0=0 +ellps=aust_sa "
     "+units=m +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329"},
    {"EPSG:3828",
     "+title=TWD67 / TM2 zone 121 +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=aust_sa "
     "+units=m +towgs84=-752,-358,-179,-0.0000011698,0.0000018398,0.0000009822,0.00002329"},
    {"EPSG:4326", "+title=WGS 84 +proj=longlat +ellps=wgs84 +datum=wgs84 +units=degrees"},
}};

using Registry = std::vector<std::pair<std::string, std::shared_ptr<const SpatialReference>>>;

// The rows are parsed once, on the first call, and keep the order of kBuiltIn.
const Registry& registry() {
    static const Registry rows = [] {
        Registry filled;
        for (const auto& [code, definition] : kBuiltIn) {
            filled.emplace_back(code, SpatialReference::createReference(code, definition));
        }
        return filled;
    }();
    return rows;
}

// Text without a number gives NaN, the same value that marks an unset parameter.
double readReal(std::string_view text) {
    auto value = parseLeadingNumber(text);
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

// Leading integer; 0 when there is none or it does not fit.
std::int32_t readInteger(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

}  // namespace

// The order matters: parsing may set ellipsoid and datum, the fallback datum is built from the
// ellipsoid, and the projection is created from the completed params.
SpatialReference::SpatialReference(std::string_view code, std::string_view definition) {
    parseAuthority(code);
    parseDefinition(definition);
    if (!ellipsoid) {
        // Reached when "ellps" is missing or names no table entry. The axes come from the "a", "b"
        // and "rf" keys or from a datum that was found. Copying the result back gives params a b
        // that was derived from rf. "EPSG:900913" takes this path with both axes at 6378137, and
        // its rf stays NaN.
        ellipsoid = Ellipsoid::createEllipsoid(params.a, params.b, params.rf, "UNKNOWN");
        params.a = ellipsoid->a;
        params.b = ellipsoid->b;
        params.rf = ellipsoid->rf;
    }
    // A definition with "towgs84" but no known datum gets its shift here, as "EPSG:3827" does.
    if (!datum) datum = std::make_shared<const Datum>(ellipsoid, params.towgs84, "UNKNOWN", "UNKNOWN");
    createProjection();
}

std::shared_ptr<const SpatialReference> SpatialReference::createReference(std::string_view code,
                                                                          std::string_view definition) {
    return std::make_shared<const SpatialReference>(code, definition);
}

std::shared_ptr<const SpatialReference> SpatialReference::get(std::string_view code) {
    for (const auto& [key, reference] : registry()) {
        if (equalsIgnoringCase(key, code)) return reference;
    }
    return nullptr;
}

// The static pointer saves the registry search on later calls and makes it possible to return a
// reference.
const std::shared_ptr<const SpatialReference>& SpatialReference::WGS84() {
    static const std::shared_ptr<const SpatialReference> wgs84 = get("EPSG:4326");
    return wgs84;
}

const std::pair<const char*, const char*>* SpatialReference::builtInDefinitions(std::size_t& count) {
    count = kBuiltIn.size();
    return kBuiltIn.data();
}

void SpatialReference::parseAuthority(std::string_view code) {
    srsCode = toUpperAscii(code);
    // "PLANE" matches no authority and keeps this "0". For the others the prefix and one separator
    // are skipped: "EPSG:3826" gives 3826, while a bare "EPSG" leaves empty text, which reads as
    // NaN.
    std::string_view number = "0";
    const std::string_view upper = srsCode;
    if (upper.starts_with("EPSG")) {
        srsAuth = "EPSG";
        number = upper.size() > 5 ? upper.substr(5) : std::string_view{};
    } else if (upper.starts_with("IGNF")) {
        srsAuth = "IGNF";
        number = upper.size() > 5 ? upper.substr(5) : std::string_view{};
    } else if (upper.starts_with("CRS")) {
        srsAuth = "CRS";
        number = upper.size() > 4 ? upper.substr(4) : std::string_view{};
    }
    srsNumber = readReal(number);
}

// Every plus sign starts a new piece, so a value must not contain one. "+proj=merc +k=1.0" splits
// into an empty piece, "proj=merc " and "k=1.0"; the empty one has no equals sign and is skipped.
void SpatialReference::parseDefinition(std::string_view definition) {
    std::size_t start = 0;
    while (start <= definition.size()) {
        const std::size_t plus = definition.find('+', start);
        const std::size_t end = plus == std::string_view::npos ? definition.size() : plus;
        const std::string_view piece = definition.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) continue;  // also "south" written without a value
        std::string_view value = piece.substr(equals + 1);
        value = value.substr(0, value.find('='));  // parts after a second "=" are dropped
        setParameter(toLowerAscii(trimBlanks(piece.substr(0, equals))), trimBlanks(value));
    }
    // Names are resolved after all keys are read, so the order of keys in the definition does not
    // decide between a name and explicit numbers.
    resolveNames();
}

// A repeated key overwrites the earlier value, and "k_0" and "k" share one field, so the later of
// them wins. Angles arrive in degrees and are stored in radians: "lon_0=121" becomes about
// 2.11185. An unreadable angle stays NaN through the multiplication.
void SpatialReference::setParameter(std::string_view key, std::string_view value) {
    Parameters& p = params;
    const std::string text(value);
    if (key == "title")
        p.title = text;
    else if (key == "proj")
        p.proj = text;
    else if (key == "units")
        p.units = text;
    else if (key == "datum")
        p.datum = text;
    else if (key == "ellps")
        p.ellps = text;
    else if (key == "towgs84")
        p.towgs84 = text;
    else if (key == "pm")
        p.pm = text;
    else if (key == "nadgrids")
        p.nagrids = text;
    else if (key == "a")
        p.a = readReal(value);
    else if (key == "b")
        p.b = readReal(value);
    else if (key == "rf")
        p.rf = readReal(value);
    else if (key == "x_0")
        p.x0 = readReal(value);
    else if (key == "y_0")
        p.y0 = readReal(value);
    else if (key == "to_meter")
        p.to_meter = readReal(value);
    else if (key == "k_0" || key == "k")
        p.k0 = readReal(value);
    else if (key == "lat_0")
        p.lat0 = readReal(value) * kDegToRad;
    else if (key == "lat_1")
        p.lat1 = readReal(value) * kDegToRad;
    else if (key == "lat_2")
        p.lat2 = readReal(value) * kDegToRad;
    else if (key == "lat_ts")
        p.lat_ts = readReal(value) * kDegToRad;
    else if (key == "lon_0")
        p.lon0 = readReal(value) * kDegToRad;
    else if (key == "alpha")
        p.alpha = readReal(value) * kDegToRad;
    else if (key == "lonc")
        p.longc = readReal(value) * kDegToRad;
    else if (key == "from_greenwich")
        p.from_greenwich = readReal(value) * kDegToRad;
    else if (key == "zone")
        p.zone = readInteger(value);
    else if (key == "r_a")
        p.r_a = true;
    else if (key == "south")
        p.south = true;
    // "no_defs" and unknown keys are ignored.
}

// A name that is found overrides the numbers given by keys: "pm" replaces "from_greenwich", and
// "datum" and "ellps" replace "a" and "b". An unknown name leaves them as they were.
void SpatialReference::resolveNames() {
    Parameters& p = params;
    // Dropping the name before the lookup below means the constructor builds the datum from the
    // ellipsoid and "towgs84" instead. An absent optional compares unequal to "@null".
    if (p.nagrids == "@null") p.datum.reset();
    if (p.pm) {
        if (const PrimeMeridian* meridian = PrimeMeridian::get(*p.pm)) {
            p.from_greenwich = meridian->longitude * kDegToRad;
        }
    }
    if (p.datum) {
        if (auto found = Datum::get(*p.datum)) {
            p.a = found->ellipsoid->a;
            p.b = found->ellipsoid->b;
            datum = std::move(found);
        }
    }
    // After the datum, so the "ellps" key wins over the datum's axes.
    if (p.ellps) {
        if (auto found = Ellipsoid::get(*p.ellps)) {
            p.a = found->a;
            p.b = found->b;
            p.rf = found->rf;
            ellipsoid = std::move(found);
        }
    }
}

// The names are compared with case. Any other name leaves projection null, which makes transform
// return false and ProjHx report the code as unknown.
void SpatialReference::createProjection() {
    const std::string name = params.proj.value_or("");
    if (name == "longlat") {
        projection = std::make_unique<ProjLonglat>(params);
        longlat_ = true;
    } else if (name == "merc") {
        projection = std::make_unique<ProjMerc>(params);
    } else if (name == "tmerc") {
        projection = std::make_unique<ProjTmerc>(params);
    } else if (name == "plane") {
        projection = std::make_unique<ProjPlane>(params);
    }
    if (projection) projection->init();
}

bool SpatialReference::transform(const SpatialReference& target, TypedArray<double>& xs, TypedArray<double>& ys) const {
    return transform(target, xs.vector.data(), ys.vector.data(), std::min(xs.vector.size(), ys.vector.size()));
}

// The steps depend on their order. Longitudes become radians first, since the meridian offsets are
// in radians, and they are counted from Greenwich before the datum shift. With the Paris meridian,
// a source longitude of 0° enters the shift as about 2.3372°. The target side undoes the same
// steps in reverse.
bool SpatialReference::transform(const SpatialReference& target, double* xs, double* ys, std::size_t count) const {
    if (!projection || !target.projection) return false;
    if (longlat_) {
        batchMultiply(xs, ys, count, kDegToRad, kDegToRad);
    } else {
        projection->inverseStrict(xs, ys, count);
    }
    // NaN means that no meridian was given; adding it would turn every longitude into NaN.
    if (!std::isnan(params.from_greenwich)) batchConcat(xs, count, params.from_greenwich);
    // The constructor gives each reference a datum when the lookup found none, so neither pointer
    // is tested here.
    datum->transform(*target.datum, xs, ys, count);
    if (!std::isnan(target.params.from_greenwich)) batchConcat(xs, count, -target.params.from_greenwich);
    if (target.longlat_) {
        batchMultiply(xs, ys, count, kRadToDeg, kRadToDeg);
    } else {
        target.projection->forwardStrict(xs, ys, count);
    }
    return true;
}

// Points that are already NaN stay NaN, so a refused point cannot turn back into a number here.
void SpatialReference::batchMultiply(double* xs, double* ys, std::size_t count, double fx, double fy) {
    for (std::size_t i = 0; i < count; ++i) {
        xs[i] *= fx;
        ys[i] *= fy;
    }
}

// Only longitudes are shifted, as latitude does not depend on the prime meridian. The sums are not
// wrapped back into ±π.
void SpatialReference::batchConcat(double* xs, std::size_t count, double d) {
    for (std::size_t i = 0; i < count; ++i) xs[i] += d;
}

}  // namespace vqmap

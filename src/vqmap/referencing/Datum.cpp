/*
 * Converts geographic positions between datums by way of geocentric metres and WGS 84.
 * Construction reads the shift text once into a type and the values p0 to p6, and the later steps
 * branch on that type. transform returns early for pairs that need no shift, then takes each point
 * through four steps in a fixed order: the first two run on this datum and the last two on the
 * target, since each side knows only its own ellipsoid and shift.
 */
#include "vqmap/referencing/Datum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kArcSecondsToRadians = 0.00000484813681109536;  // π/(180·3600)

std::vector<double> readShift(std::string_view text) {
    std::vector<double> values;
    std::size_t start = 0;
    // With <= a trailing comma still yields a last, empty piece: "1," has size 2 and is read at 0
    // and again at 2.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        auto value = parseLeadingNumber(text.substr(start, end - start));
        // An unreadable piece keeps its place as NaN, so the values after it keep their index.
        values.push_back(value ? *value : std::numeric_limits<double>::quiet_NaN());
        start = end + 1;
    }
    return values;
}

}  // namespace

// The ellipsoid must not be null, as the initialisers read its axes. They run in the order the
// header declares the members, so ellipsoid has to stay ahead of a and b, and both ahead of es.
Datum::Datum(std::shared_ptr<const Ellipsoid> ellipsoid_, const std::optional<std::string>& towgs84,
             std::string_view code_, std::string name_)
    : ellipsoid(std::move(ellipsoid_)),
      a(ellipsoid->a),
      b(ellipsoid->b),
      es((a * a - b * b) / (a * a)),
      code(toUpperAscii(code_)),
      name(std::move(name_)) {
    // Only a first choice: a non-zero shift below replaces this type.
    if (name == "UNKNOWN") type = DatumType::PJD_NODATUM;
    if (!towgs84) return;
    // NaN compares unequal to 0, so an unreadable value counts as a shift and poisons the
    // results instead of silently dropping the shift.
    const std::vector<double> v = readShift(*towgs84);
    // A shift of "0,0,0" fails this test and leaves the type as it was, which is how WGS84() stays
    // PJD_WGS84.
    if (v.size() >= 3 && (v[0] != 0 || v[1] != 0 || v[2] != 0)) {
        type = DatumType::PJD_3PARAM;
        p0 = v[0];
        p1 = v[1];
        p2 = v[2];
    }
    // Seven values whose last four are zero stay a three-parameter shift, which spares the
    // rotation. Otherwise this block replaces the type set above.
    if (v.size() >= 7 && (v[3] != 0 || v[4] != 0 || v[5] != 0 || v[6] != 0)) {
        type = DatumType::PJD_7PARAM;
        p0 = v[0];
        p1 = v[1];
        p2 = v[2];
        p3 = v[3] * kArcSecondsToRadians;
        p4 = v[4] * kArcSecondsToRadians;
        p5 = v[5] * kArcSecondsToRadians;
        // Parts per million become a factor: 1 gives 1.000001, and 0 gives 1.
        p6 = v[6] / 1000000 + 1;
    }
}

std::shared_ptr<const Datum> Datum::createDatum(std::string_view ellipsoidName,
                                                const std::optional<std::string>& towgs84, std::string_view code_,
                                                std::string name_) {
    auto found = Ellipsoid::get(ellipsoidName);
    if (!found) return nullptr;
    return std::make_shared<const Datum>(std::move(found), towgs84, code_, std::move(name_));
}

const std::shared_ptr<const Datum>& Datum::WGS84() {
    // Built on the first call and then kept, so the returned reference stays valid and get() hands
    // out the same object.
    static const std::shared_ptr<const Datum> wgs84 = createDatum("WGS84", "0,0,0", "WGS84", "WGS 84");
    return wgs84;
}

std::shared_ptr<const Datum> Datum::get(std::string_view key) {
    if (toUpperAscii(key) == "WGS84") return WGS84();
    return nullptr;
}

bool Datum::compare_datums(const Datum& other) const {
    if (type != other.type) return false;
    // The axis must match exactly but es has a tolerance, so GRS 80 and WGS 84, whose es differ by
    // about 3.3e-11, count as the same ellipsoid.
    if (a != other.a || std::fabs(es - other.es) > 5e-11) return false;
    if (type == DatumType::PJD_3PARAM) return p0 == other.p0 && p1 == other.p1 && p2 == other.p2;
    if (type == DatumType::PJD_7PARAM) {
        return p0 == other.p0 && p1 == other.p1 && p2 == other.p2 && p3 == other.p3 && p4 == other.p4 &&
               p5 == other.p5 && p6 == other.p6;
    }
    return true;
}

void Datum::transform(const Datum& target, TypedArray<double>& xs, TypedArray<double>& ys) const {
    // With lists of unequal length, the surplus of the longer one is left unconverted.
    const std::size_t count = std::min(xs.vector.size(), ys.vector.size());
    transform(target, xs.vector.data(), ys.vector.data(), count);
}

void Datum::transform(const Datum& target, double* xs, double* ys, std::size_t count) const {
    if (compare_datums(target)) return;
    if (type == DatumType::PJD_NODATUM || target.type == DatumType::PJD_NODATUM) return;
    // A shift on one side is enough to need the full path, even when both ellipsoids are the same.
    const bool shifted = type == DatumType::PJD_3PARAM || type == DatumType::PJD_7PARAM ||
                         target.type == DatumType::PJD_3PARAM || target.type == DatumType::PJD_7PARAM;
    if (a == target.a && es == target.es && !shifted) return;
    Coord point;
    for (std::size_t i = 0; i < count; ++i) {
        point = Coord{xs[i], ys[i], 0};
        // A latitude beyond the pole is not a position: keep the point out of the shift rather
        // than feeding radians into the geocentric steps as if they were metres.
        if (!geodetic_to_geocentric(point)) continue;
        geocentric_to_wgs84(point);
        target.wgs84_to_geocentric(point);
        target.geocentric_to_geodetic(point);
        xs[i] = point.x;
        ys[i] = point.y;
    }
}

bool Datum::geodetic_to_geocentric(Coord& coord) const {
    double lon = coord.x;
    double lat = coord.y;
    // Rounding may push a latitude slightly past the pole. Up to 0.1% is pulled back: 90.05
    // degrees becomes 90, while 90.1 is refused.
    if (lat < -kHalfPi && lat > -1.001 * kHalfPi) {
        lat = -kHalfPi;
    } else if (lat > kHalfPi && lat < 1.001 * kHalfPi) {
        lat = kHalfPi;
    } else if (!(lat >= -kHalfPi && lat <= kHalfPi)) {
        return false;
    }
    // Brings longitudes above 180 degrees back by one turn, 190 to -170; sine and cosine are the
    // same for both.
    if (lon > std::numbers::pi) lon -= 2 * std::numbers::pi;
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    // The radius of curvature in the prime vertical: a at the equator, a²/b at a pole.
    const double n = a / std::sqrt(1 - es * sinLat * sinLat);
    const double h = coord.z;
    coord.x = (n + h) * cosLat * std::cos(lon);
    coord.y = (n + h) * cosLat * std::sin(lon);
    // The factor 1 - es is b²/a², so at a pole with height 0 this gives z = b.
    coord.z = (n * (1 - es) + h) * sinLat;
    return true;
}

void Datum::geocentric_to_wgs84(Coord& coord) const {
    if (type == DatumType::PJD_3PARAM) {
        coord.x += p0;
        coord.y += p1;
        coord.z += p2;
    } else if (type == DatumType::PJD_7PARAM) {
        // The old values are copied first because each new coordinate needs all three of them.
        const double x = coord.x, y = coord.y, z = coord.z;
        coord.x = p6 * (x - p5 * y + p4 * z) + p0;
        coord.y = p6 * (p5 * x + y - p3 * z) + p1;
        coord.z = p6 * (p3 * y - p4 * x + z) + p2;
    }
}

void Datum::wgs84_to_geocentric(Coord& coord) const {
    if (type == DatumType::PJD_3PARAM) {
        coord.x -= p0;
        coord.y -= p1;
        coord.z -= p2;
    } else if (type == DatumType::PJD_7PARAM) {
        // The transposed rotation of geocentric_to_wgs84, after removing translation and scale.
        const double x = (coord.x - p0) / p6;
        const double y = (coord.y - p1) / p6;
        const double z = (coord.z - p2) / p6;
        // The transpose stands in for the inverse of a small-angle rotation, so a round trip
        // agrees up to products of the angles.
        coord.x = x + p5 * y - p4 * z;
        coord.y = y + p3 * z - p5 * x;
        coord.z = z + p4 * x - p3 * y;
    }
}

void Datum::geocentric_to_geodetic(Coord& coord) const {
    // Iterative inversion (Bowring-style refinement of sin/cos of the latitude), as in the
    // DMA/NIMA geocentric conversion: tolerance 1e-12, at most 30 rounds.
    constexpr double kTolerance = 1e-12;
    constexpr int kMaxRounds = 30;
    const double x = coord.x, y = coord.y, z = coord.z;
    const double p = std::sqrt(x * x + y * y);
    const double rr = std::sqrt(x * x + y * y + z * z);
    double lon = 0;
    // On the earth's axis y and x give no usable direction, so the longitude stays 0.
    if (p / a < kTolerance) {
        if (rr / a < kTolerance) return;  // the centre of the earth: no direction to speak of
    } else {
        lon = std::atan2(y, x);
    }
    // Sine and cosine of the geocentric latitude. rr cannot be zero here, since the centre has
    // already returned.
    const double ct = z / rr;
    const double st = p / rr;
    // The starting value is the loop's own formula with height 0, where rk equals es.
    double rx = 1 / std::sqrt(1 - es * (2 - es) * st * st);
    double cosPhi0 = st * (1 - es) * rx;
    double sinPhi0 = ct * rx;
    double cosPhi = cosPhi0, sinPhi = sinPhi0, height = 0, d = 0;
    int rounds = 0;
    do {
        ++rounds;
        const double rn = a / std::sqrt(1 - es * sinPhi0 * sinPhi0);
        height = p * cosPhi0 + z * sinPhi0 - rn * (1 - es * sinPhi0 * sinPhi0);
        const double rk = es * rn / (rn + height);
        rx = 1 / std::sqrt(1 - rk * (2 - rk) * st * st);
        cosPhi = st * (1 - rk) * rx;
        sinPhi = ct * rx;
        // This is the sine of the change in latitude since the last round. The loop compares
        // squares, so its sign does not matter.
        d = sinPhi * cosPhi0 - cosPhi * sinPhi0;
        cosPhi0 = cosPhi;
        sinPhi0 = sinPhi;
    } while (d * d > kTolerance * kTolerance && rounds < kMaxRounds);
    coord.x = lon;
    coord.y = std::atan(sinPhi / std::fabs(cosPhi));
    coord.z = height;
}

}  // namespace vqmap

/*
 * Runs a feature's geometry integers through a small state machine. next() sends each integer
 * either to command(), when no points are due, or into a coordinate pair that moves the cursor and
 * goes to point(). The points gather in the layer's open part, which endLine(), closeRing() or
 * finish() then keeps or drops. partOpen_ and polygonOpen_ mirror what is open in the layer, so
 * they must change together with the calls on it.
 */
#include "vqmap/vectortiles/MvtGeometryReader.hpp"

#include "vqmap/vectortiles/MvtFaults.hpp"

namespace vqmap {

namespace {

// Even numbers are positive and odd ones negative: 4 gives 2 and 5 gives -3, held as its 32-bit
// two's complement so that adding it to the cursor subtracts 3.
std::uint32_t unzigzag(std::uint32_t n) { return (n >> 1) ^ (~(n & 1) + 1); }

// Twice the ring's signed area by the surveyor's formula (positive: exterior in a version 2 tile).
double doubledArea(std::span<const TilePoint> ring) {
    double sum = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const TilePoint& a = ring[i];
        const TilePoint& b = ring[(i + 1) % n];
        // Multiplied as doubles, since products of 32-bit coordinates overflow an int. The square
        // (0,0) (10,0) (10,10) (0,10) sums to 200.
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

const char* typeName(VectorTileGeometryType type) {
    switch (type) {
        case VectorTileGeometryType::Point:
            return "Point";
        case VectorTileGeometryType::LineString:
            return "LineString";
        case VectorTileGeometryType::Polygon:
            return "Polygon";
        case VectorTileGeometryType::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace

MvtGeometryReader::MvtGeometryReader(VectorTileLayer& layer, VectorTileGeometryType type, std::uint32_t version,
                                     std::size_t integers, MvtWarnings& warnings, const std::string& where)
    : layer_(layer), type_(type), version_(version), left_(integers), warnings_(warnings), where_(where) {
    // A point takes two integers, so half their count is enough for all of them.
    layer_.reservePoints(integers / 2);
}

void MvtGeometryReader::fault(const std::string& what) const {
    // Callers rely on this not returning: the code after a failed check assumes that the check
    // held.
    throw MvtFault(where_ + ": " + typeName(type_) + " geometry: " + what);
}

void MvtGeometryReader::next(std::uint32_t integer) {
    // Counted down first, so command() sees only the integers after itself. For 9 6 5, the 9 is a
    // MoveTo of one point with 2 left, and 6 5 moves the cursor by (3,-3).
    --left_;
    if (pointsLeft_ == 0) {
        command(integer);
        return;
    }
    if (!haveX_) {
        pendingX_ = integer;
        haveX_ = true;
        return;
    }
    haveX_ = false;
    --pointsLeft_;
    x_ += unzigzag(pendingX_);
    y_ += unzigzag(integer);
    point({static_cast<std::int32_t>(x_), static_cast<std::int32_t>(y_)});
}

void MvtGeometryReader::command(std::uint32_t integer) {
    const std::uint32_t id = integer & 0x7;
    const std::uint32_t count = integer >> 3;
    const bool lines = type_ == VectorTileGeometryType::LineString;
    const bool rings = type_ == VectorTileGeometryType::Polygon;
    const bool points = type_ == VectorTileGeometryType::Point;
    if (id == static_cast<std::uint32_t>(Command::ClosePath)) {
        if (count != 1) fault("ClosePath with count " + std::to_string(count) + " (must be 1)");
        if (!partOpen_) fault("ClosePath without an open part");
        if (rings) {
            closeRing();
        } else if (lines && version_ == 1) {
            // Adding this point leaves the cursor alone, so the next MoveTo still counts from the
            // last coordinates read.
            point(layer_.openPart().front());
        } else if (type_ != VectorTileGeometryType::Unknown) {
            fault("ClosePath outside a polygon");
        }
        command_ = Command::ClosePath;
        return;
    }
    if (id != 1 && id != 2) fault("unknown command " + std::to_string(id));
    if (count == 0) fault(std::string(id == 1 ? "MoveTo" : "LineTo") + " with count 0");
    // Each point needs two integers: with 5 left, a count of 3 is refused because 5 / 2 is 2.
    if (count > left_ / 2) {
        fault(std::string(id == 1 ? "MoveTo" : "LineTo") + " of " + std::to_string(count) + " points, but only " +
              std::to_string(left_) + " parameters follow");
    }
    if (id == 1) {
        if ((lines || rings) && count != 1) fault("MoveTo with count " + std::to_string(count) + " (must be 1)");
        if (rings && partOpen_ && command_ != Command::ClosePath) fault("ring not closed by ClosePath");
        if (lines) endLine();
        if (type_ == VectorTileGeometryType::Unknown && partOpen_) layer_.endPart();
        // A Point geometry keeps its part open, so all its MoveTo commands fill one part.
        if (!points) partOpen_ = false;
        command_ = Command::MoveTo;
    } else {
        if (points) fault("LineTo in a Point geometry");
        if (!partOpen_ || command_ == Command::ClosePath) fault("LineTo without a MoveTo before it");
        command_ = Command::LineTo;
    }
    pointsLeft_ = count;
}

void MvtGeometryReader::point(TilePoint p) {
    const bool points = type_ == VectorTileGeometryType::Point;
    if (command_ == Command::MoveTo && !points) {
        if (partOpen_) layer_.endPart();  // Unknown: each point of a MoveTo starts a part
        partOpen_ = true;
    } else if (!partOpen_) {
        partOpen_ = true;  // the single part of a Point geometry
    } else if (!points && type_ != VectorTileGeometryType::Unknown && layer_.openPart().back() == p) {
        ++repeated_;
        return;
    }
    layer_.addPoint(p);
}

void MvtGeometryReader::endLine() {
    if (!partOpen_) return;
    if (layer_.openPart().size() < 2) {
        layer_.dropOpenPart();
        ++dropped_;
    } else {
        layer_.endPart();
    }
    partOpen_ = false;
}

void MvtGeometryReader::closeRing() {
    std::span<TilePoint> ring = layer_.openPart();
    if (ring.size() > 1 && ring.front() == ring.back()) {
        layer_.removeLastPoint();  // an explicit closing point: rings are stored open
        ring = layer_.openPart();
    }
    // A ring dropped here does not set firstRingSign_, so the first ring kept decides the winding.
    const double area = ring.size() < 3 ? 0.0 : doubledArea(ring);
    if (area == 0.0) {
        layer_.dropOpenPart();
        ++dropped_;
        partOpen_ = false;
        return;
    }
    const int sign = area > 0 ? 1 : -1;
    if (firstRingSign_ == 0) {
        firstRingSign_ = sign;
        if (sign < 0 && version_ >= 2) warnings_.add(where_, "first ring is wound as a hole; read as exterior");
    }
    // The polygon before must end while the new ring is still open, or that ring would join it.
    // Windings + - + give one polygon with a hole, then a second polygon.
    if (sign == firstRingSign_ && polygonOpen_) layer_.endPolygon();
    layer_.endPart();
    polygonOpen_ = true;
    partOpen_ = false;
}

void MvtGeometryReader::finish() {
    // command() has already checked the counts, so this catches a caller that fed fewer integers
    // than it announced.
    if (pointsLeft_ > 0 || haveX_) fault("ends inside a command's parameters");
    if (type_ == VectorTileGeometryType::Polygon && partOpen_) fault("ring not closed by ClosePath");
    if (type_ == VectorTileGeometryType::LineString) endLine();
    // Lines and rings are settled by now; this ends the part of a Point or Unknown geometry.
    if (partOpen_) layer_.endPart();
    if (polygonOpen_) layer_.endPolygon();
    if (repeated_ > 0) warnings_.add(where_, std::to_string(repeated_) + " repeated points removed");
    if (dropped_ > 0) warnings_.add(where_, std::to_string(dropped_) + " degenerate parts dropped");
}

}  // namespace vqmap

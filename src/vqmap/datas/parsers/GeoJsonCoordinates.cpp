/*
 * Collects the nested coordinate arrays of one geometry as a flat list of positions plus, for each
 * depth, the running ends of its arrays. openArray, number and closeArray are fed in document
 * order and return null or a message. The type is needed only in appendTo, which checks the
 * nesting against it and copies the positions into the matching buffer. clear makes the object
 * ready for the next geometry, and is also needed after a message, since a refused call can leave
 * the depth count out of step.
 */
#include "vqmap/datas/parsers/GeoJsonCoordinates.hpp"

#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

namespace {

// What an open array has held so far; it may hold arrays or numbers, not both.
enum Holds : std::uint8_t { NOTHING, ARRAYS, NUMBERS };

// Depth of the position arrays of each geometry type; 0 for a type that has no coordinates.
std::size_t positionDepthOf(const std::string& type) {
    if (type == "Point") return 1;
    if (type == "MultiPoint" || type == "LineString") return 2;
    if (type == "MultiLineString" || type == "Polygon") return 3;
    if (type == "MultiPolygon") return 4;
    return 0;
}

}  // namespace

void GeoJsonCoordinates::clear() {
    positionDepth_ = 0;
    open_ = 0;
    closed_ = false;
    valueCount_ = 0;
    holds_.clear();
    xs_.clear();
    ys_.clear();
    for (auto& ends : ends_) ends.clear();
    for (auto& count : closedAt_) count = 0;
}

const char* GeoJsonCoordinates::openArray() {
    if (closed_ && open_ == 0) return "coordinates: more than one outer array";
    if (!holds_.empty()) {
        if (holds_.back() == NUMBERS) return "coordinates: an array inside a position";
        holds_.back() = ARRAYS;
    }
    if (++open_ > MAX_DEPTH) return "coordinates: nested deeper than a MultiPolygon's";
    holds_.push_back(NOTHING);
    // One counter serves every depth, because an array with numbers cannot contain another array.
    valueCount_ = 0;
    return nullptr;
}

const char* GeoJsonCoordinates::number(double value) {
    if (holds_.empty()) return "coordinates: a number outside an array";
    if (holds_.back() == ARRAYS) return "coordinates: a number beside arrays";
    holds_.back() = NUMBERS;
    // Values after the second, such as a height, are counted but not kept.
    if (valueCount_ < 2) values_[valueCount_] = value;
    ++valueCount_;
    return nullptr;
}

// Needs an array that openArray accepted and that is still open, as holds_ must not be empty.
const char* GeoJsonCoordinates::closeArray() {
    const std::size_t depth = open_;
    const Holds held = static_cast<Holds>(holds_.back());
    holds_.pop_back();
    --open_;
    if (open_ == 0) closed_ = true;
    if (held == NUMBERS) {
        if (valueCount_ < 2) return "coordinates: a position of one value";
        // The first position fixes the depth for the rest: "[[1,2],[[3,4]]]" sets 2 and is refused
        // at 3.
        if (positionDepth_ == 0) positionDepth_ = depth;
        if (depth != positionDepth_) return "coordinates: positions at different depths";
        xs_.push_back(values_[0]);
        ys_.push_back(values_[1]);
    } else {
        // Stores how many arrays one level down have closed so far. Polygons of two rings and one
        // ring give ends_[1] = 2, 3. An empty array repeats the previous end.
        ends_[depth - 1].push_back(static_cast<std::int32_t>(closedAt_[depth]));
    }
    ++closedAt_[depth - 1];
    return nullptr;
}

std::size_t GeoJsonCoordinates::itemEnd(std::size_t level, std::size_t item) const {
    return static_cast<std::size_t>(ends_[level][item]);
}

void GeoJsonCoordinates::appendNodes(VQB& vqb, std::size_t begin, std::size_t end) const {
    const auto first = static_cast<std::ptrdiff_t>(begin), last = static_cast<std::ptrdiff_t>(end);
    vqb.srcXs.vector.insert(vqb.srcXs.vector.end(), xs_.begin() + first, xs_.begin() + last);
    vqb.srcYs.vector.insert(vqb.srcYs.vector.end(), ys_.begin() + first, ys_.begin() + last);
    vqb.nodeCount = static_cast<std::int32_t>(vqb.srcXs.vector.size());
}

// The messages all come before the first append, so a refused geometry leaves the buffers
// untouched. A null return can still mean that nothing was added; leftOut then tells that
// something was empty.
const char* GeoJsonCoordinates::appendTo(const std::string& type, VQB& points, VQB& lines, VQB& faces,
                                         bool& leftOut) const {
    const std::size_t depth = positionDepthOf(type);
    if (depth == 0) return "not a geometry type with coordinates";
    if (!complete()) return "no coordinates";
    leftOut = xs_.empty();
    if (xs_.empty() && closedAt_[1] == 0) return nullptr;  // "[]": an empty geometry of any type
    if (positionDepth_ != 0 && positionDepth_ != depth) return "coordinates nested unlike the type's";
    // Finds empty arrays standing where a position belongs, as in the LineString "[[1,2],[]]",
    // which positionDepth_ does not show.
    for (std::size_t level = depth; level <= MAX_DEPTH; ++level) {
        if (!ends_[level - 1].empty()) return "coordinates nested unlike the type's";
    }
    if (xs_.empty()) return nullptr;  // only empty parts: nothing to draw
    if (depth <= 2) {
        appendNodes(type == "LineString" ? lines : points, 0, xs_.size());
        if (type == "LineString") lines.endPolyline();
        return nullptr;
    }
    VQB& target = type == "MultiLineString" ? lines : faces;
    // Rings (or parts) are the items of depth depth - 1, listed in ends_[depth - 2].
    const std::size_t ringLevel = depth - 2;
    const auto ringTo = [&](std::size_t ring) { return itemEnd(ringLevel, ring); };
    const auto ringFrom = [&](std::size_t ring) { return ring == 0 ? 0 : itemEnd(ringLevel, ring - 1); };
    const auto addFace = [&](std::size_t firstRing, std::size_t lastRing) {
        // Without its first ring the whole face is dropped, since the rings after it would be
        // holes in nothing; an empty later ring is only skipped.
        if (firstRing == lastRing || ringFrom(firstRing) == ringTo(firstRing)) {  // no exterior
            leftOut = true;
            return;
        }
        for (std::size_t ring = firstRing; ring < lastRing; ++ring) {
            if (ringFrom(ring) == ringTo(ring)) {
                leftOut = true;
                continue;
            }
            appendNodes(target, ringFrom(ring), ringTo(ring));
            target.endPolyline();
        }
        if (type != "MultiLineString") target.endPolygon();
    };
    const std::size_t rings = ends_[ringLevel].size();
    if (type == "MultiLineString") {
        // Each part passes as a range of one ring, so an empty part is skipped and the others
        // stay.
        for (std::size_t part = 0; part < rings; ++part) addFace(part, part + 1);
    } else if (type == "Polygon") {
        addFace(0, rings);
    } else {
        std::size_t first = 0;
        for (std::size_t face = 0; face < ends_[1].size(); ++face) {
            // ends_[1] counts rings, not positions: with ends 2, 3 the faces take rings 0 to 1 and
            // ring 2.
            addFace(first, itemEnd(1, face));
            first = itemEnd(1, face);
        }
    }
    return nullptr;
}

}  // namespace vqmap

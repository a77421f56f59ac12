/*
 * Treats a list of shapes as one by passing each call on to the members and combining the answers:
 * sums for measures, any-of for tests, joined text for output. Members enter through addGeometry,
 * from the constructors too, which keeps nulls out and widens the bounds. The loops rely on that
 * and call members without a null check. Bounds are taken when a member is added, so changing a
 * shared member later does not update them.
 */
#include "vqmap/geometries/GeometryCollection.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vqmap/geometries/WktText.hpp"

namespace vqmap {

GeometryCollection::GeometryCollection(std::vector<std::shared_ptr<Geometry>> members)
    : GeometryCollection(GeometryType::GEOMATRYCOLLECTION, std::move(members)) {}

GeometryCollection::GeometryCollection(GeometryType kind, std::vector<std::shared_ptr<Geometry>> members)
    : Geometry(kind) {
    geometries.reserve(members.size());
    // Goes through addGeometry so that nulls are dropped and bounds built; the reserve above may
    // thus be larger than needed.
    for (auto& member : members) addGeometry(std::move(member));
}

std::shared_ptr<Geometry> GeometryCollection::getGeometry(std::size_t i) const {
    return i < geometries.size() ? geometries[i] : nullptr;
}

void GeometryCollection::addGeometry(std::shared_ptr<Geometry> geometry) {
    if (!geometry) return;
    // An empty member (a line of no nodes) has inverted infinite bounds; taken edge by edge they
    // would stretch the collection over the whole plane, so it adds nothing to the bounds.
    if (geometry->minX <= geometry->maxX) {
        checkBoundX(geometry->minX);
        checkBoundX(geometry->maxX);
    }
    if (geometry->minY <= geometry->maxY) {
        checkBoundY(geometry->minY);
        checkBoundY(geometry->maxY);
    }
    // Must come last: the move empties the pointer that the bound checks read.
    geometries.push_back(std::move(geometry));
}

void GeometryCollection::render(DisplayNode& node, double originX, double originY, double scale,
                                const std::shared_ptr<const GeometryStyle>& style) {
    // Members share one node, origin and scale, and draw in list order.
    for (const auto& member : geometries) member->render(node, originX, originY, scale, style);
}

bool GeometryCollection::intersectLines(const TypedArray<double>& xs, const TypedArray<double>& ys) const {
    return std::any_of(geometries.begin(), geometries.end(),
                       [&](const auto& member) { return member->intersectLines(xs, ys); });
}

// Asks each member instead of the collection's own bounds, so a box in a gap does not match: with
// envelopes spanning x 0 to 1 and 9 to 10, a box from 4 to 5 gives false. An empty collection
// gives false.
bool GeometryCollection::intersectBox(const Extent& extent) const {
    return std::any_of(geometries.begin(), geometries.end(),
                       [&](const auto& member) { return member->intersectBox(extent); });
}

bool GeometryCollection::containPoint(double x, double y) const {
    return std::any_of(geometries.begin(), geometries.end(),
                       [&](const auto& member) { return member->containPoint(x, y); });
}

std::string GeometryCollection::getWKT() const { return "GEOMETRYCOLLECTION " + getWKTBody(); }

// A mixed collection lists its members with their tags.
std::string GeometryCollection::getWKTBody() const {
    std::vector<std::string> members;
    members.reserve(geometries.size());
    for (const auto& member : geometries) members.push_back(member->getWKT());
    return wkt::joined(members);
}

// Differs from getWKTBody in leaving out the members' tags: a point is listed as "(1 2)" here and
// as "POINT (1 2)" there.
std::string GeometryCollection::getMemberBodies() const {
    std::vector<std::string> members;
    members.reserve(geometries.size());
    for (const auto& member : geometries) members.push_back(member->getWKTBody());
    return wkt::joined(members);
}

double GeometryCollection::getPlanarDistance() const {
    double sum = 0;
    for (const auto& member : geometries) sum += member->getPlanarDistance();
    return sum;
}

// Overlaps are not removed: two envelopes of area 4 on the same spot give 8. Members without an
// area add the base class's 0.
double GeometryCollection::getPlanarArea() const {
    double sum = 0;
    for (const auto& member : geometries) sum += member->getPlanarArea();
    return sum;
}

double GeometryCollection::getGeodesicDistance(std::string_view srsCode) const {
    double sum = 0;
    for (const auto& member : geometries) sum += member->getGeodesicDistance(srsCode);
    return sum;
}

double GeometryCollection::getGeodesicArea(std::string_view srsCode) const {
    double sum = 0;
    for (const auto& member : geometries) sum += member->getGeodesicArea(srsCode);
    return sum;
}

double GeometryCollection::getEllipsoidalArea(std::string_view srsCode) const {
    double sum = 0;
    for (const auto& member : geometries) sum += member->getEllipsoidalArea(srsCode);
    return sum;
}

// Each member weighs the same whatever its size: centroids (0, 0) and (4, 2) give (2, 1). A member
// whose centroid is NaN, such as an empty nested collection, makes the result NaN.
Coord GeometryCollection::getCentroid() const {
    if (geometries.empty()) return Coord{std::nan(""), std::nan("")};
    double sx = 0, sy = 0;
    for (const auto& member : geometries) {
        const Coord c = member->getCentroid();
        sx += c.x;
        sy += c.y;
    }
    const auto n = static_cast<double>(geometries.size());
    return Coord{sx / n, sy / n};
}

Coord GeometryCollection::getBase() const {
    // Calling front() on an empty vector is undefined, so this check has to come first.
    if (geometries.empty()) return Coord{std::nan(""), std::nan("")};
    return geometries.front()->getBase();
}

}  // namespace vqmap

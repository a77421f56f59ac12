#include "vqmap/geometries/GeoPoint.hpp"

#include <cmath>

#include "vqmap/geometries/GeometryStyle.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

GeoPoint::GeoPoint(const Coord& coord) : Geometry(GeometryType::GEOPOINT) { setCoord(coord); }

void GeoPoint::setCoord(const Coord& coord) {
    centerX = minX = maxX = coord.x;
    centerY = minY = maxY = coord.y;
}

void GeoPoint::render(DisplayNode& node, double originX, double originY, double scale,
                      const std::shared_ptr<const GeometryStyle>& newStyle) {
    // A marker detached from this node (the node was cleared) is made again, as for a new style.
    const bool current = style && style == newStyle && marker && marker->getParent() == &node;
    if (!current) {
        if (marker && marker->getParent() == &node) node.removeChild(marker.get());
        style = newStyle;
        marker = style ? style->cloneSymbol() : nullptr;
        if (marker) node.addChild(marker);
    }
    // At the point itself: (0, 0) for a lone point, whose node the caller places at the point;
    // each member's own place inside a multi-point.
    if (marker) marker->setPosition((centerX - originX) * scale, (originY - centerY) * scale);
}

bool GeoPoint::intersectBox(const Extent& extent) const {
    return centerX >= extent.minX && centerX <= extent.maxX && centerY >= extent.minY && centerY <= extent.maxY;
}

std::string GeoPoint::getWKT() const { return "POINT " + getWKTBody(); }

// Well-known text has no NaN: a point without a position (either coordinate NaN) is the empty point.
std::string GeoPoint::getWKTBody() const {
    if (std::isnan(centerX) || std::isnan(centerY)) return "EMPTY";
    return "(" + formatNumber(centerX) + " " + formatNumber(centerY) + ")";
}

}  // namespace vqmap

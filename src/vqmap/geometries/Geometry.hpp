#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/core/TypedArray.hpp"
#include "vqmap/geometries/GeometryType.hpp"

namespace vqmap {

class DisplayNode;
class GeometryStyle;

// Base of every shape in map units. Operations a kind does not answer give false or 0; those
// without a meaningful default are pure, so every concrete class must supply them. Degenerate
// input (too few vertices, lists of unequal length) never throws.
class Geometry {
public:
    // Thrown by operations that exist on every geometry but are supplied by none (getWKB).
    static constexpr const char* ABSTRACT_METHOD = "Abstract method not implemented by subclass.";

    const GeometryType type;
    // Bounds; an empty geometry has +inf minima and -inf maxima. They widen as vertices or
    // members are added and never shrink.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    virtual ~Geometry() = default;

    GeometryType getType() const { return type; }

    // Draws with the node's vector pen; map point (x, y) goes to pixel
    // ((x - originX) * scale, (originY - y) * scale), y downwards.
    virtual void render(DisplayNode& node, double originX, double originY, double scale,
                        const std::shared_ptr<const GeometryStyle>& style) = 0;
    // Does the polyline through (xs, ys) meet this geometry.
    virtual bool intersectLines(const TypedArray<double>& xs, const TypedArray<double>& ys) const;
    virtual bool intersectBox(const Extent& extent) const;
    // Well-known text, numbers in shortest round-trip form.
    virtual std::string getWKT() const = 0;
    // The well-known text after its tag ("(1 2)", "EMPTY"): how typed collections list members.
    virtual std::string getWKTBody() const = 0;
    // No geometry supplies well-known binary: throws std::logic_error(ABSTRACT_METHOD).
    virtual std::vector<unsigned char> getWKB() const;
    virtual double getPlanarDistance() const;
    virtual double getPlanarArea() const;
    // srsCode names the reference system of the coordinates; results in metres and square metres.
    virtual double getGeodesicDistance(std::string_view srsCode) const;
    virtual double getGeodesicArea(std::string_view srsCode) const;
    // Square metres on the ellipsoid with geodesic edges (ProjHx::getEllipsoidalArea), rings less
    // their holes; 0 for what has no area.
    virtual double getEllipsoidalArea(std::string_view srsCode) const;
    Extent getExtent() const { return Extent{minX, minY, maxX, maxY}; }
    virtual Coord getCentroid() const = 0;
    // The anchor a feature places its node at when drawing.
    virtual Coord getBase() const = 0;
    virtual bool containPoint(double x, double y) const;

    void checkBoundX(double x);
    void checkBoundY(double y);

    // Vertex-list rules of the engine. Lists of unequal length count as their common prefix.
    // Orientation of a closed ring (last vertex repeats the first), decided at its top vertex.
    static bool isClockwise(const TypedArray<double>& xs, const TypedArray<double>& ys);
    // Does any segment of the second polyline cross the infinite line through a segment of the
    // first (parallel segments never do).
    static bool isIntersect(const TypedArray<double>& xs1, const TypedArray<double>& ys1, const TypedArray<double>& xs2,
                            const TypedArray<double>& ys2);
    // Even-odd ray test on a closed ring: bottom edges inside, top edges outside.
    static bool isPointInRing(double x, double y, const TypedArray<double>& xs, const TypedArray<double>& ys);
    static Extent computeExtent(const TypedArray<double>& xs, const TypedArray<double>& ys);
    // Signed shoelace area of a closed ring, positive counter-clockwise; 0 for fewer than 4
    // vertices or lists of unequal length.
    static double computeArea(const TypedArray<double>& xs, const TypedArray<double>& ys);
    static double computeDistance(const TypedArray<double>& xs, const TypedArray<double>& ys);

protected:
    explicit Geometry(GeometryType kind) : type(kind) {}
    Geometry(const Geometry&) = default;
    Geometry& operator=(const Geometry&) = delete;

    bool boundsMeet(const Extent& extent) const {
        return !(extent.minX > maxX || extent.maxX < minX || extent.minY > maxY || extent.maxY < minY);
    }
};

}  // namespace vqmap

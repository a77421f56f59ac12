#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "vqmap/core/Extent.hpp"
#include "vqmap/core/TypedArray.hpp"
#include "vqmap/drawing/VQBType.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

class Geometry;
class GeometryStyle;
class Graphics;
class RasterCanvas;
class VectorPath;
struct CanvasStyle;

// Every geometry of one kind from one source, in flat lists. Nodes are two coordinate lists;
// `lines`, `faces` and `geoms` hold cumulative end offsets into the level below (item i spans
// from the end of item i - 1, or 0, up to its own end, exclusive):
//   point buffer:    geoms -> nodes
//   polyline buffer: geoms -> lines -> nodes
//   polygon buffer:  geoms -> faces -> lines (rings; the first of a face is its exterior) -> nodes
// Writers append through addNewNode/endPolyline/endPolygon/endGeometry, or append to the lists
// directly and keep nodeCount and geomCount equal to the list lengths. Offsets that point past
// the level below are clamped when read, so a malformed buffer never reads out of bounds.
// An index of a geometry, part, ring, face or node beyond its list throws std::out_of_range.
// A buffer held by an open data provider is not changed until the provider drops it, so the
// const reads (extents, rendering, painting) may run on several threads at once.
class VQB : public std::enable_shared_from_this<VQB> {
public:
    const VQBType type;
    TypedArray<double> srcXs;
    TypedArray<double> srcYs;
    int32_t nodeCount = 0;
    TypedArray<int32_t> lines;
    TypedArray<int32_t> faces;
    TypedArray<int32_t> geoms;
    int32_t geomCount = 0;

    virtual ~VQB() = default;
    VQB(const VQB&) = delete;
    VQB& operator=(const VQB&) = delete;

    static std::shared_ptr<VQB> create(VQBType kind);
    // A buffer of the same kind with copies of every list.
    std::shared_ptr<VQB> copy() const;

    void addNewNode(double x, double y);
    // Ends a part or ring at the current node count.
    void endPolyline();
    // Ends a face at the current number of rings.
    void endPolygon();
    // Ends a geometry at the current count of the kind's level below.
    virtual void endGeometry() = 0;

    // Converts every node in place; a second call with the same two codes converts again.
    TransformStatus transform(std::string_view srcCode, std::string_view dstCode);
    // The box of all nodes; an empty buffer gives (+inf, +inf, -inf, -inf).
    Extent getExtent() const;

    // Overwrites extent with the box of geometry index (polygons: exterior rings only).
    virtual void getExtentAt(int32_t index, Extent& extent) const = 0;
    // A new collection with copied coordinates (MultiPoint, MultiLineString or MultiPolygon),
    // also for a single shape.
    virtual std::shared_ptr<Geometry> getGeometryAt(int32_t index) const = 0;
    // Draws geometry index with the style's pen; node (x, y) goes to pixel
    // ((x - centerX) * scale, (centerY - y) * scale).
    virtual void renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                                  const GeometryStyle& style) const = 0;
    // The same picture on a canvas, for drawing off the UI thread: node (x, y) goes to path point
    // ((x - centerX) * scale, (centerY - y) * scale); scratch is cleared and reused.
    virtual void paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX,
                                 double centerY, double scale, const CanvasStyle& style) const = 0;

    // A buffer with every part and ring reduced by the radial-distance rule (nodes closer than
    // tolerance to the last kept one are dropped); a point buffer returns itself.
    virtual std::shared_ptr<VQB> simplify(double tolerance) = 0;
    // Append one reduced part (ended), or one reduced face (its rings and the face ended), to
    // target; squaredTolerance is used as given.
    void simplifyPolyline(VQB& target, int32_t partIndex, double squaredTolerance) const;
    void simplifyPolygon(VQB& target, int32_t faceIndex, double squaredTolerance) const;
    // Appends nodes [start, end) reduced: the first, each next one at least the tolerance away
    // from the last kept one, and the last (a single node comes out twice).
    void simplifyVR(VQB& target, int32_t start, int32_t end, double squaredTolerance) const;

protected:
    explicit VQB(VQBType kind) : type(kind) {}

    // [begin, end) of item i of an offset list, clamped to limit (the size of the level below).
    static std::pair<std::size_t, std::size_t> spanOf(const TypedArray<int32_t>& offsets, std::size_t i,
                                                      std::size_t limit);
    std::size_t nodeLimit() const { return std::min(srcXs.vector.size(), srcYs.vector.size()); }
    // index as an unsigned position below count; throws std::out_of_range naming what otherwise.
    static std::size_t checkedIndex(int32_t index, std::size_t count, const char* what);
    // The items of the geometry's level below.
    std::pair<std::size_t, std::size_t> geometrySpan(int32_t index, std::size_t limit) const {
        return spanOf(geoms, checkedIndex(index, geoms.vector.size(), "geometry"), limit);
    }
    std::pair<std::size_t, std::size_t> partSpan(std::size_t part) const { return spanOf(lines, part, nodeLimit()); }
    std::pair<std::size_t, std::size_t> faceSpan(std::size_t face) const {
        return spanOf(faces, face, lines.vector.size());
    }

    void widenByNodes(std::size_t begin, std::size_t end, Extent& extent) const;
    void tracePart(Graphics& graphics, std::size_t part, double centerX, double centerY, double scale) const;
    void tracePart(VectorPath& path, std::size_t part, double centerX, double centerY, double scale) const;
    TypedArray<double> copyXs(std::size_t begin, std::size_t end) const;
    TypedArray<double> copyYs(std::size_t begin, std::size_t end) const;
};

}  // namespace vqmap

#pragma once

#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

class LineString;

// Polylines: each geometry is a run of parts (a multi-line), each part a run of nodes.
class VQBPolyline : public VQB {
public:
    VQBPolyline() : VQB(VQBType::POLYLINE) {}

    void endGeometry() override;
    // All nodes of all its parts.
    void getExtentAt(int32_t index, Extent& extent) const override;
    // A MultiLineString of LineStrings.
    std::shared_ptr<Geometry> getGeometryAt(int32_t index) const override;
    void renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                          const GeometryStyle& style) const override;
    // Its parts in one stroke.
    void paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX, double centerY,
                         double scale, const CanvasStyle& style) const override;
    // A new polyline buffer with the same geometries and parts, each part reduced.
    std::shared_ptr<VQB> simplify(double tolerance) override;
    // Appends geometry index, each part reduced, to target and ends it there.
    void simplifyGeometry(VQB& target, int32_t index, double squaredTolerance) const;

    // Per part.
    std::shared_ptr<LineString> getLineString(int32_t partIndex) const;
    // Widens extent to take the part's nodes in.
    void getLineStringExtent(int32_t partIndex, Extent& extent) const;
    // Appends the geometry's parts to the path (sub-paths, open), as paintGeometryAt traces them.
    void traceGeometryAt(VectorPath& path, int32_t index, double centerX, double centerY, double scale) const;
    // The part's line, without pen settings.
    void renderPolyline(Graphics& graphics, int32_t partIndex, double centerX, double centerY, double scale) const;
};

}  // namespace vqmap

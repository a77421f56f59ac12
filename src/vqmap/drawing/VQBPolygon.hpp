#pragma once

#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

class LinearRing;
class Polygon;

// Polygons: each geometry is a run of faces (a multi-polygon), each face a run of rings (the
// first its exterior, the others holes), each ring a run of nodes.
class VQBPolygon : public VQB {
public:
    VQBPolygon() : VQB(VQBType::POLYGON) {}

    void endGeometry() override;
    // Only the exterior ring of each face counts; holes lie inside it.
    void getExtentAt(int32_t index, Extent& extent) const override;
    // A MultiPolygon of Polygons with LinearRing exteriors and holes.
    std::shared_ptr<Geometry> getGeometryAt(int32_t index) const override;
    // One even-odd fill per face over all its rings, so holes stay open.
    void renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                          const GeometryStyle& style) const override;
    // One even-odd fill per face, then its rings' outlines (open, as traced) above it.
    void paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX, double centerY,
                         double scale, const CanvasStyle& style) const override;
    // A new polygon buffer with the same geometries, faces and rings, each ring reduced.
    std::shared_ptr<VQB> simplify(double tolerance) override;
    // Appends geometry index, each ring reduced, to target and ends it there.
    void simplifyGeometry(VQB& target, int32_t index, double squaredTolerance) const;

    // Per face.
    std::shared_ptr<Polygon> getPolygon(int32_t faceIndex) const;
    // Widens extent by the face's exterior ring.
    void getPolygonExtent(int32_t faceIndex, Extent& extent) const;
    // All rings of the face, without pen settings or fill.
    void renderPolygon(Graphics& graphics, int32_t faceIndex, double centerX, double centerY, double scale) const;
    // Per ring.
    std::shared_ptr<LinearRing> getLinearRing(int32_t ringIndex) const;
    void getLinearRingExtent(int32_t ringIndex, Extent& extent) const;
    void renderPolyline(Graphics& graphics, int32_t ringIndex, double centerX, double centerY, double scale) const;

private:
    std::shared_ptr<LinearRing> ringAt(std::size_t ring) const;
    void widenByExterior(std::size_t face, Extent& extent) const;
};

}  // namespace vqmap

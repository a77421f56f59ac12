#pragma once

#include "vqmap/drawing/VQB.hpp"

namespace vqmap {

class GeoPoint;

// Points: each geometry is a run of nodes (a multipoint); lines and faces stay empty.
class VQBPoint : public VQB {
public:
    VQBPoint() : VQB(VQBType::POINT) {}

    void endGeometry() override;
    void getExtentAt(int32_t index, Extent& extent) const override;
    // A MultiPoint of GeoPoints.
    std::shared_ptr<Geometry> getGeometryAt(int32_t index) const override;
    // A 2 x 2 pixel square per node, its top-left corner at the node, in one fill.
    void renderGeometryAt(Graphics& graphics, int32_t index, double centerX, double centerY, double scale,
                          const GeometryStyle& style) const override;
    // The squares in one even-odd fill, then their outlines.
    void paintGeometryAt(RasterCanvas& canvas, VectorPath& scratch, int32_t index, double centerX, double centerY,
                         double scale, const CanvasStyle& style) const override;
    // Points are not reduced: this buffer itself (a copy when it is not owned by a shared_ptr).
    std::shared_ptr<VQB> simplify(double tolerance) override;

    // Per node; nodeIndex beyond the nodes throws std::out_of_range.
    std::shared_ptr<GeoPoint> getPoint(int32_t nodeIndex) const;
    // Widens extent to take the node in.
    void getPointExtent(int32_t nodeIndex, Extent& extent) const;
    // The node's square of size pixels, without pen settings.
    void renderPoint(Graphics& graphics, int32_t nodeIndex, double centerX, double centerY, double scale,
                     double size = 2) const;

private:
    std::size_t checkedNode(int32_t nodeIndex) const;
};

}  // namespace vqmap

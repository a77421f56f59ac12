#pragma once

#include <cstdint>
#include <memory>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class BitmapData;

// Shows a BitmapData at (0, 0) of its own coordinates, one pixel per unit. Smoothing chooses
// bilinear filtering when the node is scaled or rotated. Where the node only moves the pixels (a
// pure translation on the device) they are written on whole device pixels, the nearest to its
// exact place, unfiltered: the node's position keeps its fraction, only the drawing is rounded.
// Crisp edges draw a scaled bitmap without antialiasing its edges: bitmaps that abut then share
// their edge pixels exactly (no seam shows between them) at about half the cost of a filtered
// draw; a tile layer asks for them while it zooms.
// The bitmap is not a pointer target: its non-transparent pixels are hit as content of its parent.
class Bitmap : public DisplayNode {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    ~Bitmap() override;

    const std::shared_ptr<BitmapData>& getBitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool getSmoothing() const { return smoothing_; }
    void setSmoothing(bool smoothing);
    bool getCrispEdges() const { return crispEdges_; }
    void setCrispEdges(bool crisp);

    void paintContent(PaintContext& context, bool forceSmoothing) const override;
    bool paintContentTransformed(PaintContext& context, const ColorTransform& colour,
                                 bool forceSmoothing) const override;
    bool hitContent(double x, double y) const override;
    Rect contentBounds() const override;
    bool isContentOpaque() const override;
    bool isInteractive() const override { return false; }

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
    bool crispEdges_ = false;
    // The pixels under the last colour transform, kept while bitmap and transform stay the same.
    mutable std::shared_ptr<BitmapData> tinted_;
    mutable const BitmapData* tintedSource_ = nullptr;
    mutable uint64_t tintedVersion_ = 0;
    mutable ColorTransform tintedColour_;
};

}  // namespace vqmap

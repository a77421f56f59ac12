#pragma once

#include <cstdint>
#include <memory>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class BitmapData;
struct ScaledCopy;

// Shows a BitmapData at (0, 0) of its own coordinates, one pixel per unit. Smoothing chooses
// bilinear filtering when the node is scaled or rotated. Where the node only moves the pixels (a
// pure translation on the device) they are written on whole device pixels, the nearest to its
// exact place, unfiltered: the node's position keeps its fraction, only the drawing is rounded.
// Crisp edges draw a scaled bitmap without antialiasing its edges and unfiltered: bitmaps that
// abut then share their edge pixels exactly (no seam shows between them) at a fraction of the
// cost of a filtered draw; a tile layer asks for them while it zooms.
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
    // While on, a bitmap drawn scaled (not rotated) is drawn once at its device scale and then
    // copied onto whole device pixels, the nearest to its exact place, as long as the scale stays
    // (NodePainter ScaledCopy): a pan over scaled tiles costs a plain copy a frame. Off (the
    // default), it is filtered where it lies, as settled pictures are drawn; turning it off
    // repaints it so.
    bool getScaledCopies() const { return scaledCopies_; }
    void setScaledCopies(bool on);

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
    bool scaledCopies_ = false;
    // The pixels under the last colour transform, kept while bitmap and transform stay the same.
    mutable std::shared_ptr<BitmapData> tinted_;
    mutable const BitmapData* tintedSource_ = nullptr;
    mutable uint64_t tintedVersion_ = 0;
    mutable ColorTransform tintedColour_;
    // The pixels at the device scale they were last drawn at, while scaledCopies_.
    mutable std::unique_ptr<ScaledCopy> scaled_;
};

}  // namespace vqmap

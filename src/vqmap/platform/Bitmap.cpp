/*
 * Draws a shared pixel buffer at the node's origin, either as it is or recoloured through a cached
 * tinted copy. Setting a buffer drops that copy, and the next colour-transformed paint rebuilds
 * it. Without a buffer nothing is drawn, the bounds are empty and hit tests miss.
 */
#include "vqmap/platform/Bitmap.hpp"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/BitmapImage.hpp"
#include "vqmap/platform/NodePainter.hpp"
#include "vqmap/platform/PaintContext.hpp"

namespace vqmap {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

Bitmap::~Bitmap() = default;

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    data_ = std::move(data);
    // A new buffer could get the old one's address and version, so the comparison at paint time
    // can't be relied on here.
    tinted_.reset();
    invalidate();
}

void Bitmap::setSmoothing(bool smoothing) {
    if (smoothing == smoothing_) return;
    smoothing_ = smoothing;
    invalidate();
}

void Bitmap::paintContent(PaintContext& context, bool forceSmoothing) const {
    QPainter& painter = context.painter;
    if (!data_) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_ || forceSmoothing);
    painter.drawImage(QPointF(0, 0), BitmapImage::of(*data_));
}

bool Bitmap::paintContentTransformed(PaintContext& context, const ColorTransform& colour, bool forceSmoothing) const {
    QPainter& painter = context.painter;
    if (!data_) return true;
    // The version catches edits made inside the same buffer, where the address stays equal.
    if (!tinted_ || tintedSource_ != data_.get() || tintedVersion_ != data_->getVersion() ||
        !(tintedColour_ == colour)) {
        tinted_ = BitmapImage::adopt(BitmapImage::of(*data_).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        NodePainter::applyColour(*tinted_, colour);
        tintedSource_ = data_.get();
        tintedVersion_ = data_->getVersion();
        tintedColour_ = colour;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_ || forceSmoothing);
    painter.drawImage(QPointF(0, 0), BitmapImage::of(*tinted_));
    return true;
}

bool Bitmap::hitContent(double x, double y) const {
    // Compared as reals before the cast: a nearly singular transform gives huge or NaN points.
    if (!data_ || !(x >= 0 && y >= 0 && x < data_->getWidth() && y < data_->getHeight())) return false;
    // The cast picks the pixel containing the point: x = 3.9 reads column 3. The top byte is
    // alpha, so a faintly visible pixel still counts as a hit.
    return (data_->getPixel32(static_cast<int>(x), static_cast<int>(y)) >> 24) != 0;
}

Rect Bitmap::contentBounds() const {
    return data_ ? Rect{0, 0, static_cast<double>(data_->getWidth()), static_cast<double>(data_->getHeight())} : Rect{};
}

}  // namespace vqmap

#include "vqmap/platform/display/Bitmap.hpp"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"

namespace vqmap {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

Bitmap::~Bitmap() = default;

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    // Where the old pixels were and where the new ones are (the sizes may differ).
    invalidateArea();
    data_ = std::move(data);
    tinted_.reset();
    scaled_.reset();
    invalidateArea();
}

void Bitmap::setSmoothing(bool smoothing) {
    if (smoothing == smoothing_) return;
    smoothing_ = smoothing;
    invalidateArea();
}

void Bitmap::setCrispEdges(bool crisp) {
    if (crisp == crispEdges_) return;
    crispEdges_ = crisp;
    invalidateArea();
}

void Bitmap::setScaledCopies(bool on) {
    if (on == scaledCopies_) return;
    scaledCopies_ = on;
    scaled_.reset();
    if (!on) invalidateArea();  // drawn again where it lies, filtered
}

void Bitmap::paintContent(PaintContext& context, bool forceSmoothing) const {
    if (!data_) return;
    const QImage& image = BitmapImage::of(*data_);
    // A part is set only for a bitmap drawn on whole pixels, which needs no scaled copy.
    if (!scaledCopies_ || context.parted) {
        NodePainter::drawImage(context, image, smoothing_ || forceSmoothing, crispEdges_);
        return;
    }
    if (!scaled_) scaled_ = std::make_unique<ScaledCopy>();
    NodePainter::drawImage(context.painter, image, smoothing_ || forceSmoothing, crispEdges_, *scaled_);
}

bool Bitmap::paintContentTransformed(PaintContext& context, const ColorTransform& colour, bool forceSmoothing) const {
    QPainter& painter = context.painter;
    if (!data_) return true;
    if (!tinted_ || tintedSource_ != data_.get() || tintedVersion_ != data_->getVersion() ||
        !(tintedColour_ == colour)) {
        tinted_ = BitmapImage::adopt(BitmapImage::of(*data_).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        NodePainter::applyColour(*tinted_, colour);
        tintedSource_ = data_.get();
        tintedVersion_ = data_->getVersion();
        tintedColour_ = colour;
    }
    NodePainter::drawImage(painter, BitmapImage::of(*tinted_), smoothing_ || forceSmoothing, crispEdges_);
    return true;
}

bool Bitmap::hitContent(double x, double y) const {
    // Compared as reals before the cast: a nearly singular transform gives huge or NaN points.
    if (!data_ || !(x >= 0 && y >= 0 && x < data_->getWidth() && y < data_->getHeight())) return false;
    return (data_->getPixel32(static_cast<int>(x), static_cast<int>(y)) >> 24) != 0;
}

bool Bitmap::isContentOpaque() const { return data_ && data_->isOpaque(); }

Rect Bitmap::contentBounds() const {
    return data_ ? Rect{0, 0, static_cast<double>(data_->getWidth()), static_cast<double>(data_->getHeight())} : Rect{};
}

}  // namespace vqmap

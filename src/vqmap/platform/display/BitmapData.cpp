/*
 * Stores and edits the pixels of a bitmap in a QImage kept in one of two formats: premultiplied
 * ARGB32 when transparent, RGB32 when not. The rectangle edits clip through pixelRect() and paint
 * in Source mode, which replaces pixels instead of blending. Edits report to touch(), which raises
 * the bitmap's own version and the count shared by the bitmaps, or defers both while a lock is
 * held. isOpaque() caches its scan against that version.
 */
#include "vqmap/platform/display/BitmapData.hpp"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"

namespace vqmap {

namespace {
// Raised together with a bitmap's version_, so one comparison tells whether some bitmap changed.
uint64_t changeCount = 0;

// Whole-pixel rectangle covered by r, clipped to `bounds`. Clipped as reals before any cast to
// int: edges from callers may be huge or NaN (NaN gives an empty rectangle).
QRect pixelRect(const Rect& r, const QRect& bounds) {
    // Rounded outwards, so a partly covered pixel counts as covered: x 1.2 with width 2 runs from
    // 1 to ceil(3.2) = 4, three pixels.
    const double l = std::max(std::floor(r.x), static_cast<double>(bounds.left()));
    const double t = std::max(std::floor(r.y), static_cast<double>(bounds.top()));
    const double rr = std::min(std::ceil(r.right()), static_cast<double>(bounds.right()) + 1);
    const double b = std::min(std::ceil(r.bottom()), static_cast<double>(bounds.bottom()) + 1);
    // Written as a negated test because comparisons with NaN are false: l >= rr || t >= b would
    // let NaN through to the casts.
    if (!(l < rr && t < b)) return QRect();
    return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr - l), static_cast<int>(b - t));
}
}  // namespace

BitmapData::BitmapData() : image_(std::make_unique<QImage>()) {}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillArgb)
    : image_(std::make_unique<QImage>(std::max(width, 0), std::max(height, 0),
                                      transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)),
      transparent_(transparent) {
    image_->fill(QColor::fromRgba(transparent ? fillArgb : (fillArgb | 0xFF000000u)));
}

BitmapData::~BitmapData() = default;

std::shared_ptr<BitmapData> BitmapImage::adopt(QImage image) {
    std::shared_ptr<BitmapData> data(new BitmapData());
    // The flag follows the image, and the pixels are converted unless they already have the
    // matching format: isOpaque() reads the rows as 32-bit QRgb and depends on it.
    data->transparent_ = image.hasAlphaChannel();
    const auto format = data->transparent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    *data->image_ = image.format() == format ? std::move(image) : image.convertToFormat(format);
    return data;
}

int BitmapData::getWidth() const { return image_->width(); }
int BitmapData::getHeight() const { return image_->height(); }
bool BitmapData::isTransparent() const { return transparent_; }

bool BitmapData::isOpaque() const {
    if (!transparent_) return true;
    // opaqueVersion_ starts at the largest uint64_t, so the first call scans. A transparent bitmap
    // without pixels counts as not opaque.
    if (opaqueVersion_ != version_) {
        opaqueVersion_ = version_;
        opaque_ = !image_->isNull();
        for (int y = 0; opaque_ && y < image_->height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image_->constScanLine(y));
            for (int x = 0; x < image_->width(); ++x) {
                if (qAlpha(row[x]) != 0xFF) {
                    opaque_ = false;
                    break;
                }
            }
        }
    }
    return opaque_;
}

void BitmapData::touch() {
    // While locked the change is just noted; the outermost unlock() then adds one for the whole
    // batch.
    if (lockDepth_ > 0) {
        changedWhileLocked_ = true;
        return;
    }
    ++version_;
    ++changeCount;
}

void BitmapData::lock() { ++lockDepth_; }

void BitmapData::unlock() {
    // An unlock() without a lock() is ignored, so the depth cannot go below zero.
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0 && changedWhileLocked_) {
        changedWhileLocked_ = false;
        ++version_;
        ++changeCount;
    }
}

bool BitmapData::isLocked() const { return lockDepth_ > 0; }
uint64_t BitmapData::getVersion() const { return version_; }
uint64_t BitmapData::getChangeCount() { return changeCount; }

void BitmapData::fillRect(const Rect& rect, uint32_t argb) {
    const QRect r = pixelRect(rect, image_->rect());
    if (r.isEmpty()) return;
    QPainter p(image_.get());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, QColor::fromRgba(transparent_ ? argb : (argb | 0xFF000000u)));
    p.end();
    touch();
}

void BitmapData::copyPixels(const BitmapData& source, const Rect& sourceRect, int destX, int destY) {
    QRect from = pixelRect(sourceRect, BitmapImage::of(source).rect());
    if (from.isEmpty()) return;
    // Keep the part whose destination lies inside this bitmap; (destX, destY) receives the source
    // rectangle's top-left corner. Reals, so a far-off destination cannot overflow an int.
    const double shiftX = destX + (from.left() - std::floor(sourceRect.x));
    // The shift makes up for what clipping took off the source's near edges: a source x of -3
    // copied to destX 10 has from.left() 0, so shiftX is 13.
    const double shiftY = destY + (from.top() - std::floor(sourceRect.y));
    const QRect to = pixelRect(
        Rect{shiftX, shiftY, static_cast<double>(from.width()), static_cast<double>(from.height())}, image_->rect());
    if (to.isEmpty()) return;
    // Drops from the source what the destination clip cut off: shiftX -4 gives to.left() 0, so
    // reading starts 4 pixels further right.
    from = QRect(from.left() + static_cast<int>(to.left() - shiftX), from.top() + static_cast<int>(to.top() - shiftY),
                 to.width(), to.height());
    // Copying a bitmap onto itself needs a snapshot of the source pixels.
    const QImage part = BitmapImage::of(source).copy(from);
    QPainter p(image_.get());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(to.topLeft(), part);
    p.end();
    touch();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    std::shared_ptr<BitmapData> data(new BitmapData());
    *data->image_ = image_->copy();
    // The copy has its own pixels, starts at version 0 and is not locked, whatever the state of
    // this bitmap.
    data->transparent_ = transparent_;
    return data;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!image_->valid(x, y)) return 0;
    // QImage::pixel gives the stored (premultiplied) value.
    const QRgb px = image_->pixel(x, y);
    // Premultiplied storage loses precision at low alpha: a colour set by setPixel32() may read
    // back slightly different, and one with alpha 0 reads back as 0.
    return static_cast<uint32_t>(image_->format() == QImage::Format_ARGB32_Premultiplied ? qUnpremultiply(px) : px);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (!image_->valid(x, y)) return;
    image_->setPixelColor(x, y, QColor::fromRgba(transparent_ ? argb : (argb | 0xFF000000u)));
    touch();
}

void BitmapData::draw(const DisplayNode& node, const Matrix* matrix, const ColorTransform* colour, bool smoothing) {
    NodePainter::drawInto(*this, node, matrix ? *matrix : Matrix(), colour, smoothing);
    touch();
}

}  // namespace vqmap

#include "vqmap/platform/display/SpriteBatch.hpp"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"

namespace vqmap {

namespace {

// Above this many pixels the picture is not kept (64 MiB of ARGB): copies are painted directly.
constexpr double kMaxComposedPixels = 16.0 * 1024 * 1024;

}  // namespace

SpriteBatch::SpriteBatch() = default;

SpriteBatch::~SpriteBatch() = default;

std::size_t SpriteBatch::addImage(Image image) {
    images_.push_back(std::move(image));
    changed();
    return images_.size() - 1;
}

void SpriteBatch::add(float x, float y, std::uint32_t image) {
    copies_.push_back(Copy{x, y, image});
    changed();
}

void SpriteBatch::clearCopies() {
    if (copies_.empty()) return;
    copies_.clear();
    changed();
}

void SpriteBatch::clear() {
    copies_.clear();
    images_.clear();
    changed();
}

void SpriteBatch::changed() {
    // Only the first change after a paint tells the stage: a batch filled copy by copy stays cheap.
    if (!announced_) invalidate();
    announced_ = true;
    stale_ = true;
    boundsStale_ = true;
}

bool SpriteBatch::boxOf(const Copy& copy, double& left, double& top, double& right, double& bottom) const {
    if (copy.image >= images_.size() || !images_[copy.image].data) return false;
    const Image& image = images_[copy.image];
    left = std::round(copy.x - image.anchorX);
    top = std::round(copy.y - image.anchorY);
    right = left + image.data->getWidth();
    bottom = top + image.data->getHeight();
    return true;
}

Rect SpriteBatch::contentBounds() const {
    if (!boundsStale_) return bounds_;
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Copy& copy : copies_) {
        double l, t, r, b;
        if (!boxOf(copy, l, t, r, b)) continue;
        minX = std::min(minX, l), minY = std::min(minY, t), maxX = std::max(maxX, r), maxY = std::max(maxY, b);
    }
    bounds_ = minX <= maxX ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
    boundsStale_ = false;
    return bounds_;
}

void SpriteBatch::paintContent(PaintContext& context, bool forceSmoothing) const {
    announced_ = false;
    const Rect bounds = contentBounds();
    if (bounds.isEmpty()) return;
    QPainter& painter = context.painter;
    if (bounds.width * bounds.height > kMaxComposedPixels) {
        for (const Copy& copy : copies_) {
            double l, t, r, b;
            if (boxOf(copy, l, t, r, b)) painter.drawImage(QPointF(l, t), BitmapImage::of(*images_[copy.image].data));
        }
        return;
    }
    if (stale_ || !composed_) {
        QImage picture(static_cast<int>(bounds.width), static_cast<int>(bounds.height),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter composer(&picture);
        for (const Copy& copy : copies_) {
            double l, t, r, b;
            if (!boxOf(copy, l, t, r, b)) continue;
            composer.drawImage(QPoint(static_cast<int>(l - bounds.x), static_cast<int>(t - bounds.y)),
                               BitmapImage::of(*images_[copy.image].data));
        }
        composer.end();
        composed_ = BitmapImage::adopt(std::move(picture));
        // Copies that cover every pixel (thousands of pins over the view): drawn as an opaque
        // image, which hides what lies under it from the painter.
        if (composed_->isOpaque())
            composed_ = BitmapImage::adopt(BitmapImage::of(*composed_).convertToFormat(QImage::Format_RGB32));
        composedLeft_ = bounds.x;
        composedTop_ = bounds.y;
        stale_ = false;
    }
    painter.translate(composedLeft_, composedTop_);
    NodePainter::drawImage(painter, BitmapImage::of(*composed_), forceSmoothing);
    painter.translate(-composedLeft_, -composedTop_);
}

bool SpriteBatch::isContentOpaque() const {
    // Known only once composed; the frame that composes it paints what lies under it too.
    return !stale_ && composed_ && !composed_->isTransparent();
}

bool SpriteBatch::hitContent(double x, double y) const {
    if (hitTest_) return hitTest_(x, y);
    for (auto copy = copies_.rbegin(); copy != copies_.rend(); ++copy) {
        double l, t, r, b;
        if (!boxOf(*copy, l, t, r, b) || !(x >= l && x < r && y >= t && y < b)) continue;
        const BitmapData& data = *images_[copy->image].data;
        if ((data.getPixel32(static_cast<int>(x - l), static_cast<int>(y - t)) >> 24) != 0) return true;
    }
    return false;
}

}  // namespace vqmap

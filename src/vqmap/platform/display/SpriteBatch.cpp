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
// The side of the pieces the picture is kept in, pixels.
constexpr int kPiece = 128;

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
    if (stale_) compose(bounds);
    for (const Piece& piece : pieces_) {
        painter.translate(piece.x, piece.y);
        NodePainter::drawImage(painter, BitmapImage::of(*piece.image), forceSmoothing);
        painter.translate(-piece.x, -piece.y);
    }
}

namespace {

enum class Cover { Empty, Partial, Full };

// Whether the pixels of a premultiplied rectangle are all transparent, all opaque, or mixed.
Cover coverOf(const QImage& image, const QRect& area) {
    bool any = false, all = true;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t alpha = line[x] >> 24;
            any |= alpha != 0;
            all &= alpha == 0xFF;
        }
        if (any && !all) return Cover::Partial;
    }
    return all ? Cover::Full : (any ? Cover::Partial : Cover::Empty);
}

}  // namespace

void SpriteBatch::compose(const Rect& bounds) const {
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
    // Kept in square pieces: empty ones are dropped and wholly covered ones (where thousands of
    // pins crowd) are kept opaque, so a pan copies them instead of blending.
    pieces_.clear();
    opaque_ = true;
    for (int y = 0; y < picture.height(); y += kPiece) {
        for (int x = 0; x < picture.width(); x += kPiece) {
            const QRect area(x, y, std::min(kPiece, picture.width() - x), std::min(kPiece, picture.height() - y));
            const Cover cover = coverOf(picture, area);
            opaque_ = opaque_ && cover == Cover::Full;
            if (cover == Cover::Empty) continue;
            QImage piece = picture.copy(area);
            if (cover == Cover::Full) piece = piece.convertToFormat(QImage::Format_RGB32);
            pieces_.push_back(Piece{bounds.x + x, bounds.y + y, BitmapImage::adopt(std::move(piece))});
        }
    }
    stale_ = false;
}

bool SpriteBatch::isContentOpaque() const {
    // Known only once composed; the frame that composes it paints what lies under it too.
    return !stale_ && opaque_ && !pieces_.empty();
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

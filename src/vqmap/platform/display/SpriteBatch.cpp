#include "vqmap/platform/display/SpriteBatch.hpp"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/CopyOcclusion.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"
#include "vqmap/platform/display/qt/PictureCuts.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"

namespace vqmap {

namespace {

// The side of the cells the picture is looked at in, and of the blocks a cell is cut by, pixels.
constexpr int kPiece = 64;
constexpr int kBlock = 16;

}  // namespace

// What a composing job reads: its own copy of the copies and the frozen images (shared, read only).
struct SpriteBatch::Input {
    std::shared_ptr<const std::vector<Copy>> copies;  // shared with the batch until it changes them
    std::vector<std::shared_ptr<const BitmapData>> images;
    std::vector<std::pair<double, double>> anchors;
    Rect bounds;
};

SpriteBatch::SpriteBatch() = default;

SpriteBatch::~SpriteBatch() = default;

std::size_t SpriteBatch::addImage(Image image) {
    images_.push_back(std::move(image));
    changed();
    return images_.size() - 1;
}

std::vector<SpriteBatch::Copy>& SpriteBatch::writableCopies() {
    // A job or the picture's record still reads them: the batch goes on with its own.
    if (copies_.use_count() > 1) copies_ = std::make_shared<std::vector<Copy>>(*copies_);
    return *copies_;
}

void SpriteBatch::add(float x, float y, std::uint32_t image) {
    writableCopies().push_back(Copy{x, y, image});
    // The bounds grow by the copy's box (a refill adds thousands: no scan of them all at the paint).
    double l, t, r, b;
    if (!boundsStale_ && boxOf(copies_->back(), l, t, r, b)) {
        const Rect box{l, t, r - l, b - t};
        bounds_ = bounds_.united(box);
    }
    invalidate();
    stale_ = true;
}

void SpriteBatch::clearCopies() {
    if (copies_->empty()) return;
    if (copies_.use_count() > 1) {
        copies_ = std::make_shared<std::vector<Copy>>();
    } else {
        copies_->clear();
    }
    changed();
    bounds_ = Rect{};
    boundsStale_ = false;
}

void SpriteBatch::scaleCopies(double px, double py, double factor) {
    if (copies_->empty()) return;
    for (Copy& copy : writableCopies()) {
        copy.x = static_cast<float>(px + (copy.x - px) * factor);
        copy.y = static_cast<float>(py + (copy.y - py) * factor);
    }
    changed();
}

void SpriteBatch::clear() {
    copies_ = std::make_shared<std::vector<Copy>>();
    images_.clear();
    frozen_.clear();
    frozenVersions_.clear();
    changed();
}

void SpriteBatch::changed() {
    // Every change tells the stage (it costs a flag): a paint that left the batch out under a cover
    // painted none of it, and a later change that moved it into view must still be painted.
    invalidate();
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

Rect SpriteBatch::copiesBounds() const {
    if (!boundsStale_) return bounds_;
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Copy& copy : *copies_) {
        double l, t, r, b;
        if (!boxOf(copy, l, t, r, b)) continue;
        minX = std::min(minX, l), minY = std::min(minY, t), maxX = std::max(maxX, r), maxY = std::max(maxY, b);
    }
    bounds_ = minX <= maxX ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
    boundsStale_ = false;
    return bounds_;
}

Rect SpriteBatch::contentBounds() const {
    const Rect copies = copiesBounds();
    if (shown_.pieces.empty()) return copies;
    return copies.isEmpty() ? shown_.bounds : copies.united(shown_.bounds);
}

void SpriteBatch::paintContent(PaintContext& context, bool forceSmoothing) const {
    const Rect bounds = copiesBounds();
    if (dropsPicture(bounds)) {
        // Nothing to compose: the old picture goes at once.
        job_.reset();
        shown_ = Picture{};
        composedFor_.reset();
        stale_ = false;
        invalidateBounds();
    }
    // A refill that found the copies as they were (a pan over pins that all stay in the fill) keeps
    // the picture: nothing to compose, nothing to paint anew.
    if (stale_ && !job_ && showsCopiesAsTheyAre()) stale_ = false;
    if (context.immediate && (stale_ || job_)) composeNow(bounds);
    if (stale_ && !job_) startComposing(bounds);
    if (bounds.width * bounds.height > SpriteBatch::kMaxComposedPixels) {
        for (const Copy& copy : *copies_) {
            double l, t, r, b;
            if (boxOf(copy, l, t, r, b))
                context.painter.drawImage(QPointF(l, t), BitmapImage::of(*images_[copy.image].data));
        }
        return;
    }
    paintPieces(context, forceSmoothing);
}

void SpriteBatch::paintPieces(PaintContext& context, bool forceSmoothing) const {
    QPainter& painter = context.painter;
    const auto origin = NodePainter::snappedOrigin(painter.deviceTransform());
    if (!origin) {
        // Scaled or turned (a pinch): each piece through the painter's transform.
        for (const Piece& piece : shown_.pieces) {
            painter.translate(piece.x, piece.y);
            NodePainter::drawImage(painter, BitmapImage::of(*piece.image), forceSmoothing);
            painter.translate(-piece.x, -piece.y);
        }
        return;
    }
    // Only moved: every piece at whole device pixels under one transform, a plain copy or blend each.
    const QTransform world = painter.worldTransform();
    const QTransform device = painter.deviceTransform();
    painter.setWorldTransform(world == device ? QTransform() : device.inverted() * world);
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Pieces off the device are left out before Qt is asked: a pan shows few of them.
    const QRect pixels(0, 0, painter.device()->width(), painter.device()->height());
    for (const Piece& piece : shown_.pieces) {
        const QImage& image = BitmapImage::of(*piece.image);
        const QPoint at(origin->x() + static_cast<int>(piece.x), origin->y() + static_cast<int>(piece.y));
        if (QRect(at, image.size()).intersects(pixels)) painter.drawImage(at, image);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setWorldTransform(world);
}

std::shared_ptr<const SpriteBatch::Input> SpriteBatch::inputOf(const Rect& bounds) const {
    auto input = std::make_shared<Input>();
    input->copies = copies_;  // shared, not copied: the next change makes the batch its own
    input->bounds = bounds;
    frozen_.resize(images_.size());
    frozenVersions_.resize(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const auto& data = images_[i].data;
        // Frozen again only when its pixels changed: the job reads its copy while this thread goes on.
        if (data && (!frozen_[i] || frozenVersions_[i] != data->getVersion())) {
            frozen_[i] = data->clone();
            frozenVersions_[i] = data->getVersion();
        }
        input->images.push_back(data ? frozen_[i] : nullptr);
        input->anchors.emplace_back(images_[i].anchorX, images_[i].anchorY);
    }
    stale_ = false;
    return input;
}

bool SpriteBatch::showsCopiesAsTheyAre() const {
    const Input* in = composedFor_.get();
    if (in == nullptr || in->images.size() != images_.size()) return false;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const auto& data = images_[i].data;
        if ((data ? frozen_[i] : nullptr) != in->images[i]) return false;
        if (data && frozenVersions_[i] != data->getVersion()) return false;
        if (in->anchors[i] != std::pair{images_[i].anchorX, images_[i].anchorY}) return false;
    }
    if (in->copies == copies_) return true;  // not changed since
    const std::vector<Copy>& now = *copies_;
    const std::vector<Copy>& then = *in->copies;
    if (now.size() != then.size()) return false;
    // Copies are put on whole pixels: a place that moved by less than a thousandth of one is the same.
    constexpr float kSame = 1e-3f;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const Copy& a = now[i];
        const Copy& b = then[i];
        if (a.image != b.image || std::abs(a.x - b.x) > kSame || std::abs(a.y - b.y) > kSame) return false;
    }
    return true;
}

void SpriteBatch::startComposing(const Rect& bounds) const {
    std::shared_ptr<const Input> in = inputOf(bounds);
    composedFor_ = in;
    // The receiver may use `this`: a job is delivered only while job_ holds its handle.
    job_ = WorkerPool::shared().submit<Picture>([in](const JobToken& token) { return compose(*in, token); },
                                                [this](Picture&& picture) { show(std::move(picture)); });
}

void SpriteBatch::composeNow(const Rect& bounds) const {
    job_.reset();
    const JobToken never;
    composedFor_ = inputOf(bounds);
    shown_ = compose(*composedFor_, never);
    invalidateBounds();
}

void SpriteBatch::show(Picture&& picture) const {
    job_.reset();
    shown_ = std::move(picture);
    // Changes since the job started go to the next one, which the repaint starts.
    const_cast<SpriteBatch*>(this)->invalidate();
}

SpriteBatch::Picture SpriteBatch::compose(const Input& input, const JobToken& token) {
    Picture out;
    out.bounds = input.bounds;
    const int width = static_cast<int>(input.bounds.width), height = static_cast<int>(input.bounds.height);
    const std::vector<Copy>& copies = *input.copies;
    // From the top copy down, which ones show: where pins crowd, most lie under opaque pixels of
    // later ones and are not drawn.
    std::vector<bool> shows(copies.size(), false);
    CopyOcclusion occlusion(width, height, input.images.size());
    for (std::size_t i = copies.size(); i-- > 0;) {
        const Copy& copy = copies[i];
        if ((i & 0xFFF) == 0 && token.isCancelled()) return out;
        if (copy.image >= input.images.size() || !input.images[copy.image]) continue;
        const auto& [anchorX, anchorY] = input.anchors[copy.image];
        const double left = std::round(copy.x - anchorX) - input.bounds.x,
                     top = std::round(copy.y - anchorY) - input.bounds.y;
        // Beyond any picture (or not a number): the canvas would draw nothing of it either.
        if (!(std::abs(left) < (1 << 30) && std::abs(top) < (1 << 30))) continue;
        shows[i] = occlusion.shows(copy.image, BitmapImage::of(*input.images[copy.image]), static_cast<int>(left),
                                   static_cast<int>(top));
    }
    RasterCanvas canvas(width, height);
    canvas.setTransform(1, -input.bounds.x, -input.bounds.y);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& copy = copies[i];
        if ((i & 0xFFF) == 0 && token.isCancelled()) return out;
        if (!shows[i]) continue;
        const auto& [anchorX, anchorY] = input.anchors[copy.image];
        canvas.bitmap(*input.images[copy.image], std::round(copy.x - anchorX), std::round(copy.y - anchorY));
    }
    const auto composed = canvas.finish();
    const QImage& picture = BitmapImage::of(*composed);
    // Kept in pieces: empty ones are dropped and wholly covered ones (where thousands of pins
    // crowd) are kept opaque, so a pan copies them instead of blending.
    const PictureCuts cuts(picture, kPiece, kBlock);
    out.opaque = cuts.opaque();
    if (const QRect& solid = cuts.solid(); !solid.isEmpty())
        out.opaqueBounds = Rect{input.bounds.x + solid.x(), input.bounds.y + solid.y(),
                                static_cast<double>(solid.width()), static_cast<double>(solid.height())};
    for (const PictureCuts::Piece& cut : cuts.pieces()) {
        QImage piece = picture.copy(cut.rect);
        // Premultiplied pixels all opaque are already those of the opaque format.
        if (cut.opaque && !piece.reinterpretAsFormat(QImage::Format_RGB32))
            piece = piece.convertToFormat(QImage::Format_RGB32);
        out.pieces.push_back(
            Piece{input.bounds.x + cut.rect.x(), input.bounds.y + cut.rect.y(), BitmapImage::adopt(std::move(piece))});
    }
    return out;
}

Rect SpriteBatch::opaqueContentBounds() const { return isComposed() ? shown_.opaqueBounds : Rect{}; }

Rect SpriteBatch::shownOpaqueBounds() const {
    // Empty when the next paint drops the old picture (as paintContent decides).
    return dropsPicture(copiesBounds()) ? Rect{} : shown_.opaqueBounds;
}

bool SpriteBatch::dropsPicture(const Rect& bounds) const {
    return stale_ && (bounds.isEmpty() || bounds.width * bounds.height > SpriteBatch::kMaxComposedPixels);
}

bool SpriteBatch::isContentOpaque() const {
    // Known only once composed for the copies as they are; until then what lies under is painted too.
    return isComposed() && shown_.opaque && !shown_.pieces.empty();
}

bool SpriteBatch::hitContent(double x, double y) const {
    if (hitTest_) return hitTest_(x, y);
    for (auto copy = copies_->rbegin(); copy != copies_->rend(); ++copy) {
        double l, t, r, b;
        if (!boxOf(*copy, l, t, r, b) || !(x >= l && x < r && y >= t && y < b)) continue;
        const BitmapData& data = *images_[copy->image].data;
        if ((data.getPixel32(static_cast<int>(x - l), static_cast<int>(y - t)) >> 24) != 0) return true;
    }
    return false;
}

}  // namespace vqmap

#include "vqmap/platform/display/qt/PaintCuller.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"
#include "vqmap/platform/display/qt/QtConvert.hpp"

namespace vqmap {

namespace {

std::uint64_t lastPass = 0;

// Device coordinates are compared as reals until they are known to fit an int, with room for
// widths to fit one too; anything farther out counts as everywhere (or as covering nothing).
constexpr double kFar = 1 << 28;
const QRectF kEverywhere(-kFar, -kFar, 2 * kFar, 2 * kFar);
// Edges closer than this are one edge: abutting tiles placed by sums of reals meet only so.
constexpr double kTouch = 1e-6;

// The whole device pixels a drawing within `bounds` can touch, rounded outward, with `margin`
// pixels more on every side (antialiased shapes reach one pixel beyond their bounds). Everywhere
// when the bounds are not finite.
QRectF touchedPixels(const QRectF& bounds, double margin) {
    const double l = std::floor(bounds.left()) - margin, t = std::floor(bounds.top()) - margin;
    const double r = std::ceil(bounds.right()) + margin, b = std::ceil(bounds.bottom()) + margin;
    if (!(l > -kFar && t > -kFar && r < kFar && b < kFar)) return kEverywhere;
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// The whole device pixels that lie inside `bounds`, less `margin` pixels on every side.
QRect innerPixels(const QRectF& bounds, int margin) {
    const double l = std::ceil(bounds.left()) + margin, t = std::ceil(bounds.top()) + margin;
    const double r = std::floor(bounds.right()) - margin, b = std::floor(bounds.bottom()) - margin;
    if (!(l > -kFar && t > -kFar && r < kFar && b < kFar) || !(l < r && t < b)) return QRect();
    return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)),
                 QPoint(static_cast<int>(r) - 1, static_cast<int>(b) - 1));
}

}  // namespace

void PaintCuller::start(const QRect& area) {
    pass_ = ++lastPass;
    area_ = area;
    exact_.clear();
    shape_.clear();
}

void PaintCuller::run(const DisplayNode& node, const QTransform& parentToDevice, double parentAlpha,
                      const QRect& area) {
    start(area);
    shownPictures_ = true;
    visitNode(node, parentToDevice, parentAlpha, Clip{area, area});
}

void PaintCuller::runSubtree(const DisplayNode& node, const QTransform& toDevice, double alpha, const QRect& area) {
    start(area);
    shownPictures_ = false;
    visitSubtree(node, toDevice, alpha, Clip{area, area});
}

bool PaintCuller::skips(const DisplayNode& node) const { return node.skipPass_ == pass_; }

bool PaintCuller::skipsContent(const DisplayNode& node) const { return node.skipContentPass_ == pass_; }

std::optional<QRect> PaintCuller::shownPart(const DisplayNode& node) const {
    if (node.partPass_ != pass_) return std::nullopt;
    const int* e = node.partEdges_;
    return QRect(QPoint(e[0], e[1]), QPoint(e[2] - 1, e[3] - 1));
}

bool PaintCuller::coversArea() { return !area_.isEmpty() && covered(QRectF(area_), exact_); }

void PaintCuller::visitNode(const DisplayNode& node, const QTransform& parentToDevice, double parentAlpha,
                            const Clip& clip) {
    // The same tests, in the same order, as the painter's.
    if (!node.isVisible()) return;
    double alpha = parentAlpha * node.getAlpha();
    if (alpha <= 0) return;
    const QTransform toDevice = qt::toQt(node.getMatrix()) * parentToDevice;
    const ColorTransform& colour = node.getColorTransform();
    if (colour.isAlphaOnly()) {
        alpha *= colour.alphaMultiplier;
        if (alpha > 0) visitSubtree(node, toDevice, alpha, clip);
        return;
    }
    // Painted as one offscreen layer: left out whole or painted whole, and it covers nothing.
    if (hidden(extentOf(node, toDevice).bounds, false, clip)) node.skipPass_ = pass_;
}

void PaintCuller::visitSubtree(const DisplayNode& node, const QTransform& toDevice, double alpha, const Clip& clip) {
    Clip inside = clip;
    if (const auto& rect = node.getClipRect()) {
        const QRectF device = toDevice.mapRect(qt::toQt(*rect));
        inside.outer &= touchedPixels(device, 1).toAlignedRect();
        // A turned clip is not a rectangle of the device: nothing inside it counts as cover.
        inside.inner = toDevice.type() <= QTransform::TxScale ? inside.inner & innerPixels(device, 0) : QRect();
    }
    const Extent extent = extentOf(node, toDevice);
    if (hidden(extent.bounds, extent.bitmapsOnly, inside)) {
        node.skipPass_ = pass_;
        return;
    }
    // From the top of the drawing order down: the children, topmost first, then the content.
    for (std::size_t i = node.numChildren(); i-- > 0;) visitNode(*node.getChildAt(i), toDevice, alpha, inside);
    const Rect content = node.contentBounds();
    if (content.isEmpty()) return;
    if (hidden(contentPixels(node, toDevice), isBitmapContent(node), inside)) {
        node.skipContentPass_ = pass_;
        return;
    }
    if (isBitmapContent(node)) trimCovered(node, toDevice);
    if (alpha >= 1)
        if (const Rect opaque = shownPictures_ ? node.shownOpaqueBounds() : node.opaqueContentBounds();
            !opaque.isEmpty())
            addCover(node, toDevice, inside.inner, opaque);
}

std::optional<QRect> PaintCuller::crispPixels(const DisplayNode& node, const QTransform& toDevice) {
    const auto* bitmap = dynamic_cast<const Bitmap*>(&node);
    if (!bitmap || !bitmap->getCrispEdges() || toDevice.type() != QTransform::TxScale) return std::nullopt;
    const QRectF content = qt::toQt(node.contentBounds());
    if (!content.topLeft().isNull()) return std::nullopt;
    return NodePainter::crispPixels(toDevice, content.size());
}

QRectF PaintCuller::contentPixels(const DisplayNode& node, const QTransform& toDevice) {
    const QRectF content = qt::toQt(node.contentBounds());
    if (!isBitmapContent(node)) return toDevice.mapRect(content);
    // Bitmaps drawn on whole pixels fill exactly those, not the pixels their bounds touch.
    if (const auto origin = NodePainter::snappedOrigin(toDevice))
        return QRectF(innerPixels(content.translated(origin->x(), origin->y()), 0));
    if (const auto crisp = crispPixels(node, toDevice)) return QRectF(*crisp);
    return toDevice.mapRect(content);
}

PaintCuller::Extent PaintCuller::extentOf(const DisplayNode& node, const QTransform& toDevice) {
    Extent extent;
    const Rect content = node.contentBounds();
    const Graphics* pen = node.getGraphics();
    if (!content.isEmpty() || (pen && !pen->isEmpty())) {
        extent.bounds = contentPixels(node, toDevice);
        extent.bitmapsOnly = isBitmapContent(node);
    }
    if (node.numChildren() > 0) {
        const Extent children = childExtent(node);
        // A pixel more on every side: children's bitmaps land on the device pixels nearest their
        // place, which may lie half a pixel beyond their mapped bounds.
        if (!children.bounds.isNull()) extent.bounds |= toDevice.mapRect(children.bounds).adjusted(-1, -1, 1, 1);
        extent.bitmapsOnly = extent.bitmapsOnly && children.bitmapsOnly;
    }
    if (const auto& clip = node.getClipRect()) extent.bounds &= toDevice.mapRect(qt::toQt(*clip));
    return extent;
}

PaintCuller::Extent PaintCuller::childExtent(const DisplayNode& node) {
    if (node.childExtentKept_) return Extent{qt::toQt(node.childExtent_), node.childExtentBitmapsOnly_};
    Extent extent;
    for (std::size_t i = 0; i < node.numChildren(); ++i) {
        const DisplayNode& child = *node.getChildAt(i);
        if (!child.isVisible() || child.getAlpha() <= 0) continue;
        // The child's own subtree in its coordinates, then placed by its matrix.
        Extent inner = childExtent(child);
        const Rect content = child.contentBounds();
        const Graphics* pen = child.getGraphics();
        if (!content.isEmpty() || (pen && !pen->isEmpty())) {
            inner.bounds |= qt::toQt(content);
            inner.bitmapsOnly = inner.bitmapsOnly && isBitmapContent(child);
        }
        if (const auto& clip = child.getClipRect()) inner.bounds &= qt::toQt(*clip);
        if (!inner.bounds.isNull()) extent.bounds |= qt::toQt(child.getMatrix()).mapRect(inner.bounds);
        // A colour-transformed child is painted through a layer of its own.
        extent.bitmapsOnly = extent.bitmapsOnly && inner.bitmapsOnly && child.getColorTransform().isAlphaOnly();
    }
    node.childExtent_ = qt::fromQt(extent.bounds);
    node.childExtentBitmapsOnly_ = extent.bitmapsOnly;
    node.childExtentKept_ = true;
    return extent;
}

bool PaintCuller::isBitmapContent(const DisplayNode& node) {
    const Graphics* pen = node.getGraphics();
    return dynamic_cast<const Bitmap*>(&node) != nullptr && !(pen && !pen->isEmpty());
}

bool PaintCuller::hidden(const QRectF& bounds, bool bitmapsOnly, const Clip& clip) {
    if (clip.outer.isEmpty()) return true;
    // A bitmap's pixels stay within its bounds rounded outward; any other drawing may reach a
    // pixel further.
    const QRectF touched = touchedPixels(bounds, bitmapsOnly ? 0 : 1) & QRectF(clip.outer);
    if (touched.isEmpty()) return true;
    if (!bitmapsOnly) return covered(touched, exact_);
    // Bitmaps are held against the shape cover as they lie (contentPixels): one drawn filtered
    // under the same one (a stacked base map's stretched grid) is left out up to their blended
    // outer edge, where the background shows, as in the seams between tiles.
    return covered(bounds & QRectF(clip.outer), shape_);
}

void PaintCuller::addCover(const DisplayNode& node, const QTransform& toDevice, const QRect& inner,
                           const Rect& opaque) {
    const QRectF content = qt::toQt(opaque);
    QRectF shape;
    QRect exact;
    if (const auto origin = NodePainter::snappedOrigin(toDevice)) {
        // Drawn on whole pixels: exactly the content's pixels, moved to the rounded origin.
        exact = innerPixels(content.translated(origin->x(), origin->y()), 0);
        shape = QRectF(exact);
    } else if (const auto crisp = crispPixels(node, toDevice)) {
        // Scaled with crisp edges: every pixel Qt fills is opaque, and neighbours share edges.
        exact = *crisp;
        shape = QRectF(exact);
    } else if (toDevice.type() <= QTransform::TxScale) {
        // Scaled: the edge pixels are blended (antialiased, filtered); the pixels inside are opaque.
        shape = toDevice.mapRect(content);
        exact = innerPixels(shape, 1);
    } else {
        return;
    }
    exact &= inner;
    shape &= QRectF(inner);
    if (!exact.isEmpty()) exact_.push_back(QRectF(exact));
    if (!shape.isEmpty()) shape_.push_back(shape);
}

void PaintCuller::trimCovered(const DisplayNode& node, const QTransform& toDevice) {
    if (exact_.empty() || !NodePainter::snappedOrigin(toDevice)) return;
    const QRectF whole = contentPixels(node, toDevice);
    double l = whole.left(), t = whole.top(), r = whole.right(), b = whole.bottom();
    for (const QRectF& c : exact_) {
        if (c.top() <= t && c.bottom() >= b) {  // spans it from top to bottom: cuts a side off
            if (c.left() <= l && c.right() > l)
                l = std::min(c.right(), r);
            else if (c.right() >= r && c.left() < r)
                r = std::max(c.left(), l);
        } else if (c.left() <= l && c.right() >= r) {  // from left to right: cuts the top or bottom off
            if (c.top() <= t && c.bottom() > t)
                t = std::min(c.bottom(), b);
            else if (c.bottom() >= b && c.top() < b)
                b = std::max(c.top(), t);
        }
    }
    if (l == whole.left() && t == whole.top() && r == whole.right() && b == whole.bottom()) return;
    // Whole pixels (both are made of them), within what an int holds (contentPixels saw to that).
    node.partPass_ = pass_;
    node.partEdges_[0] = static_cast<int>(l);
    node.partEdges_[1] = static_cast<int>(t);
    node.partEdges_[2] = static_cast<int>(r);
    node.partEdges_[3] = static_cast<int>(b);
}

bool PaintCuller::covered(const QRectF& rect, const std::vector<QRectF>& cover) {
    near_.clear();
    for (const QRectF& c : cover) {
        if (!c.intersects(rect)) continue;
        if (c.contains(rect)) return true;
        near_.push_back(c);
    }
    if (near_.empty()) return false;
    // Cut the rectangle into columns at every cover edge inside it; each column must be covered
    // from top to bottom by the cover rectangles spanning the whole column.
    edges_.clear();
    edges_.push_back(rect.left());
    edges_.push_back(rect.right());
    for (const QRectF& c : near_) {
        if (c.left() > rect.left() + kTouch) edges_.push_back(c.left());
        if (c.right() < rect.right() - kTouch) edges_.push_back(c.right());
    }
    std::sort(edges_.begin(), edges_.end());
    for (std::size_t i = 0; i + 1 < edges_.size(); ++i) {
        const double x0 = edges_[i], x1 = edges_[i + 1];
        if (x1 - x0 <= kTouch) continue;
        spans_.clear();
        for (const QRectF& c : near_)
            if (c.left() <= x0 + kTouch && c.right() >= x1 - kTouch) spans_.emplace_back(c.top(), c.bottom());
        std::sort(spans_.begin(), spans_.end());
        double y = rect.top();
        for (const auto& [top, bottom] : spans_) {
            if (top > y + kTouch) break;
            y = std::max(y, bottom);
        }
        if (y < rect.bottom() - kTouch) return false;
    }
    return true;
}

}  // namespace vqmap

#include "vqmap/platform/display/qt/NodePainter.hpp"

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/PaintCuller.hpp"
#include "vqmap/platform/display/qt/QtConvert.hpp"

namespace vqmap {

namespace {

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void applyColourToImage(QImage& image, const ColorTransform& colour) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            const QRgb plain = qUnpremultiply(row[x]);
            row[x] = qPremultiply(static_cast<QRgb>(colour.apply(static_cast<uint32_t>(plain))));
        }
    }
}

// One culler per nesting depth of paint passes (a listener may paint while a pass runs), kept
// so that their buffers are reused from frame to frame.
class CullerLease {
public:
    CullerLease() {
        if (pool().size() <= depth()) pool().push_back(std::make_unique<PaintCuller>());
        culler_ = pool()[depth()++].get();
    }
    ~CullerLease() { --depth(); }
    CullerLease(const CullerLease&) = delete;
    CullerLease& operator=(const CullerLease&) = delete;
    PaintCuller& get() const { return *culler_; }

private:
    static std::vector<std::unique_ptr<PaintCuller>>& pool() {
        thread_local std::vector<std::unique_ptr<PaintCuller>> cullers;
        return cullers;
    }
    static std::size_t& depth() {
        thread_local std::size_t nesting = 0;
        return nesting;
    }
    PaintCuller* culler_;
};

// The transform from the painter's world coordinates to its device's pixels (a widget's
// painter scales by the device pixel ratio below the world transform).
QTransform worldToDevice(const QPainter& painter) {
    return painter.worldTransform().inverted() * painter.deviceTransform();
}

}  // namespace

std::optional<QPoint> NodePainter::snappedOrigin(const QTransform& device) {
    if (device.type() > QTransform::TxTranslate) return std::nullopt;
    const double x = std::floor(device.dx() + 0.5), y = std::floor(device.dy() + 0.5);
    // Far outside any device an int cannot hold the place; the image is then drawn as it is.
    if (!(std::abs(x) < (1 << 30) && std::abs(y) < (1 << 30))) return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QRect NodePainter::crispPixels(const QTransform& device, const QSizeF& size) {
    const QPointF a = device.map(QPointF(0, 0)), b = device.map(QPointF(size.width(), size.height()));
    return QRect(QPoint(qRound(std::min(a.x(), b.x())), qRound(std::min(a.y(), b.y()))),
                 QPoint(qRound(std::max(a.x(), b.x())) - 1, qRound(std::max(a.y(), b.y())) - 1));
}

void NodePainter::drawImage(QPainter& painter, const QImage& image, bool smooth, bool crisp) {
    const QTransform device = painter.deviceTransform();
    if (const auto origin = snappedOrigin(device)) {
        // Only the pixels written are rounded; the node keeps its exact place.
        const QTransform world = painter.worldTransform();
        const QTransform snapped = QTransform::fromTranslate(origin->x(), origin->y());
        painter.setWorldTransform(world == device ? snapped : snapped * device.inverted() * world);
        // Unfiltered: a plain copy, or a plain blend when translucent (a fading tile). Qt's filtered
        // path would give the same pixels opaque, and within one unit of a channel translucent,
        // at many times the cost (and allocations of its thread pool).
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPointF(0, 0), image);
        painter.setWorldTransform(world);
        return;
    }
    // Crisp and only scaled (a zooming tile): unfiltered as well, a plain scaled copy of the pixels
    // without Qt's filtered path (its thread pool and allocations); the zoom lasts a few frames.
    const bool crispScale = crisp && device.type() == QTransform::TxScale;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && !crispScale);
    if (crispScale && painter.testRenderHint(QPainter::Antialiasing)) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(QPointF(0, 0), image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    painter.drawImage(QPointF(0, 0), image);
}

void NodePainter::drawImage(const PaintContext& context, const QImage& image, bool smooth, bool crisp) {
    QPainter& painter = context.painter;
    const QTransform device = painter.deviceTransform();
    const auto origin = context.parted ? snappedOrigin(device) : std::nullopt;
    if (!origin) {
        drawImage(painter, image, smooth, crisp);
        return;
    }
    const QRect part =
        QRect(QPoint(context.partLeft, context.partTop), QPoint(context.partRight - 1, context.partBottom - 1))
            .translated(-origin->x(), -origin->y()) &
        image.rect();
    if (part.isEmpty()) return;
    // As the whole image is drawn on whole pixels (drawImage above), only from the part.
    const QTransform world = painter.worldTransform();
    const QTransform snapped = QTransform::fromTranslate(origin->x(), origin->y());
    painter.setWorldTransform(world == device ? snapped : snapped * device.inverted() * world);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(part.topLeft()), image, QRectF(part));
    painter.setWorldTransform(world);
}

namespace {

constexpr int kLargestCopy = 4096;  // device pixels each way
// Milliseconds one paint pass may spend making copies: the first frame of a pan would otherwise
// make one for every tile at once, and be late; the others are drawn directly until a later frame.
constexpr double kCopyBudgetMs = 3;

double& copyMsThisPass() {
    thread_local double spent = 0;
    return spent;
}

}  // namespace

void NodePainter::drawImage(QPainter& painter, const QImage& image, bool smooth, bool crisp, ScaledCopy& copy) {
    const QTransform device = painter.deviceTransform();
    if (device.type() != QTransform::TxScale || !(device.m11() > 0 && device.m22() > 0)) {
        drawImage(painter, image, smooth, crisp);
        return;
    }
    if (copy.image.isNull() || copy.scaleX != device.m11() || copy.scaleY != device.m22() ||
        copy.sourceKey != image.cacheKey() || copy.smooth != smooth || copy.crisp != crisp) {
        const double phaseX = device.dx() - std::floor(device.dx()), phaseY = device.dy() - std::floor(device.dy());
        const double width = std::ceil(phaseX + device.m11() * image.width());
        const double height = std::ceil(phaseY + device.m22() * image.height());
        if (!(width <= kLargestCopy && height <= kLargestCopy) || copyMsThisPass() >= kCopyBudgetMs) {
            copy.image = QImage();
            drawImage(painter, image, smooth, crisp);
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        copy.image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
        copy.image.fill(Qt::transparent);
        QPainter scaled(&copy.image);
        scaled.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::Antialiasing));
        scaled.setTransform(QTransform(device.m11(), 0, 0, device.m22(), phaseX, phaseY));
        drawImage(scaled, image, smooth, crisp);
        copy.scaleX = device.m11();
        copy.scaleY = device.m22();
        copy.phaseX = phaseX;
        copy.phaseY = phaseY;
        copy.sourceKey = image.cacheKey();
        copy.smooth = smooth;
        copy.crisp = crisp;
        copyMsThisPass() += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The copy's corner on the whole device pixel nearest where it belongs now.
    const QTransform world = painter.worldTransform();
    const QTransform placed = QTransform::fromTranslate(std::floor(device.dx() - copy.phaseX + 0.5),
                                                        std::floor(device.dy() - copy.phaseY + 0.5));
    painter.setWorldTransform(world == device ? placed : placed * device.inverted() * world);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), copy.image);
    painter.setWorldTransform(world);
}

void NodePainter::paintNode(QPainter& painter, const DisplayNode& node, const QTransform& parentToWorld,
                            double parentAlpha) {
    if (!node.isVisible() || culler_.skips(node)) return;
    double alpha = parentAlpha * node.getAlpha();
    if (alpha <= 0) return;
    const QTransform toWorld = qt::toQt(node.getMatrix()) * parentToWorld;
    const ColorTransform& colour = node.getColorTransform();
    if (colour.isAlphaOnly()) {
        alpha *= colour.alphaMultiplier;
        if (alpha > 0) paintSubtree(painter, node, toWorld, alpha);
        return;
    }
    paintLayered(painter, node, toWorld, alpha, colour);
}

void NodePainter::paintSubtree(QPainter& painter, const DisplayNode& node, const QTransform& toWorld, double alpha) {
    const auto& rect = node.getClipRect();
    // A clip that holds everything still to be painted changes nothing and is not set (setting
    // one costs a saved painter state); only the main painter's clip is followed.
    const QRectF reach = clipDevice_;
    const bool clip = rect && !(&painter == main_ && holds(toWorld * toDevice_, *rect, reach));
    if (clip) {
        painter.save();
        painter.setTransform(toWorld);
        painter.setClipRect(qt::toQt(*rect), Qt::IntersectClip);
        if (&painter == main_) clipDevice_ &= (toWorld * toDevice_).mapRect(qt::toQt(*rect));
    }
    if (!culler_.skipsContent(node)) {
        painter.setTransform(toWorld);
        painter.setOpacity(alpha);
        PaintContext context(painter);
        context.immediate = immediate_;
        if (const auto part = culler_.shownPart(node)) {
            context.parted = true;
            context.partLeft = part->left(), context.partTop = part->top();
            context.partRight = part->right() + 1, context.partBottom = part->bottom() + 1;
        }
        node.paintContent(context, forceSmoothing_);
    }
    for (std::size_t i = 0; i < node.numChildren(); ++i) paintNode(painter, *node.getChildAt(i), toWorld, alpha);
    if (clip) {
        painter.restore();
        clipDevice_ = reach;
    }
}

bool NodePainter::holds(const QTransform& toDevice, const Rect& clip, const QRectF& reach) {
    return toDevice.type() <= QTransform::TxScale && toDevice.mapRect(qt::toQt(clip)).contains(reach);
}

void NodePainter::paintLayered(QPainter& painter, const DisplayNode& node, const QTransform& toWorld, double alpha,
                               const ColorTransform& colour) {
    if (node.numChildren() == 0 && !node.getClipRect()) {
        painter.setTransform(toWorld);
        painter.setOpacity(alpha);
        PaintContext context(painter);
        context.immediate = immediate_;
        if (node.paintContentTransformed(context, colour, forceSmoothing_)) return;
    }
    // Device pixels the subtree can cover, within the device.
    const Rect local = node.getBounds(&node);
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    const QRect area = toWorld.mapRect(qt::toQt(local)).toAlignedRect().intersected(device);
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        prepare(layerPainter);
        paintSubtree(layerPainter, node, toWorld * QTransform::fromTranslate(-area.x(), -area.y()), 1.0);
    }
    applyColourToImage(layer, colour);
    painter.save();
    painter.setTransform(QTransform());
    painter.setOpacity(alpha);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

void NodePainter::drawInto(BitmapData& target, const DisplayNode& node, const Matrix& matrix,
                           const ColorTransform* colour, bool smoothing) {
    QImage& image = BitmapImage::of(target);
    QPainter painter(&image);
    prepare(painter);
    const QTransform toWorld = qt::toQt(matrix);
    CullerLease lease;
    const QTransform toDevice = worldToDevice(painter);
    NodePainter nodePainter(lease.get(), smoothing, painter, toDevice, QRectF(image.rect()));
    nodePainter.immediate_ = true;
    if (!colour || colour->isAlphaOnly()) {
        const double alpha = colour ? colour->alphaMultiplier : 1.0;
        if (!(alpha > 0)) return;
        lease.get().runSubtree(node, toWorld * toDevice, alpha, image.rect());
        nodePainter.paintSubtree(painter, node, toWorld, alpha);
        return;
    }
    // A pass that leaves nothing out: the layer is painted whole.
    lease.get().start(QRect());
    nodePainter.paintLayered(painter, node, toWorld, 1.0, *colour);
}

void NodePainter::renderStage(BitmapData& target, const Stage& stage, uint32_t background, double scale) {
    QImage& image = BitmapImage::of(target);
    {
        QPainter painter(&image);
        renderStage(painter, stage, background, scale, image.rect());
    }
    target.touch();
}

void NodePainter::renderStageArea(BitmapData& target, const Stage& stage, uint32_t background, double scale,
                                  const Rect& stageArea) {
    QImage& image = BitmapImage::of(target);
    const QRectF area(stageArea.x * scale, stageArea.y * scale, stageArea.width * scale, stageArea.height * scale);
    if (!area.isValid()) return;
    {
        QPainter painter(&image);
        renderStage(painter, stage, background, scale, (area & QRectF(image.rect())).toAlignedRect());
    }
    target.touch();
}

void NodePainter::renderStage(QPainter& painter, const Stage& stage, uint32_t background, double scale,
                              const QRect& area) {
    if (area.isEmpty()) return;
    const QTransform toDevice = worldToDevice(painter);
    const QTransform stageToWorld = QTransform::fromScale(scale, scale);
    CullerLease lease;
    PaintCuller& culler = lease.get();
    const QRect deviceArea = toDevice.mapRect(QRectF(area)).toAlignedRect();
    culler.run(stage, stageToWorld * toDevice, 1.0, deviceArea);
    const QRect whole(0, 0, painter.device()->width(), painter.device()->height());
    const bool partial = !area.contains(whole);
    if (partial) painter.setClipRect(area);
    if (!culler.coversArea()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(partial ? area : whole, qt::colour(background, 1));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    prepare(painter);
    copyMsThisPass() = 0;
    NodePainter nodePainter(culler, false, painter, toDevice, QRectF(deviceArea));
    nodePainter.paintNode(painter, stage, stageToWorld, 1.0);
    // Back as the caller left it (no painter state was saved: that costs an allocation a frame).
    painter.setWorldTransform(QTransform());
    painter.setOpacity(1);
    if (partial) painter.setClipping(false);
}

void NodePainter::applyColour(BitmapData& pixels, const ColorTransform& colour) {
    if (colour.isIdentity()) return;
    applyColourToImage(BitmapImage::of(pixels), colour);
    pixels.touch();
}

}  // namespace vqmap

/*
 * Paints a display tree by recursion: paintNode combines a node's matrix and alpha with its
 * parent's and picks a route, paintSubtree draws content and then children straight to the
 * painter, and paintLayered goes through an offscreen image when colours must change. drawInto and
 * renderStage open a painter on a bitmap and enter this recursion. Transform and opacity are set
 * outright for each node, while clips accumulate in the painter and are undone by save and
 * restore.
 */
#include "vqmap/platform/NodePainter.hpp"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/BitmapImage.hpp"
#include "vqmap/platform/ColorTransform.hpp"
#include "vqmap/platform/DisplayNode.hpp"
#include "vqmap/platform/PaintContext.hpp"
#include "vqmap/platform/QtConvert.hpp"
#include "vqmap/platform/Stage.hpp"

namespace vqmap {

namespace {
void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// Needs a 32-bit premultiplied image, as rows are read as QRgb. The transform works on plain
// colours, so each pixel is converted and back: half-transparent red stored as alpha 128, red 128
// is handed over as alpha 128, red 255.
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
}  // namespace

void NodePainter::paintNode(QPainter& painter, const DisplayNode& node, const QTransform& parentToDevice,
                            double parentAlpha, bool forceSmoothing) {
    if (!node.isVisible()) return;
    double alpha = parentAlpha * node.getAlpha();
    if (alpha <= 0) return;
    // Qt applies the left factor first, so the node's matrix acts before the parent's: with a node
    // scale of 2 and a parent shift of 10, x = 1 lands at 12, not 22.
    const QTransform toDevice = qt::toQt(node.getMatrix()) * parentToDevice;
    const ColorTransform& colour = node.getColorTransform();
    if (colour.isAlphaOnly()) {
        // Plain alpha folds into the opacity and needs no layer: 0.5 so far times a multiplier of
        // 0.5 paints at 0.25.
        alpha *= colour.alphaMultiplier;
        if (alpha > 0) paintSubtree(painter, node, toDevice, alpha, forceSmoothing);
        return;
    }
    paintLayered(painter, node, toDevice, alpha, forceSmoothing, colour);
}

void NodePainter::paintSubtree(QPainter& painter, const DisplayNode& node, const QTransform& toDevice, double alpha,
                               bool forceSmoothing) {
    const auto& clip = node.getClipRect();
    if (clip) {
        // The clip must hold for the children too, but not for the siblings painted afterwards,
        // hence the restore after the loop.
        painter.save();
        painter.setTransform(toDevice);
        painter.setClipRect(qt::toQt(*clip), Qt::IntersectClip);
    }
    painter.setTransform(toDevice);
    painter.setOpacity(alpha);
    PaintContext context(painter);
    node.paintContent(context, forceSmoothing);
    for (std::size_t i = 0; i < node.numChildren(); ++i)
        paintNode(painter, *node.getChildAt(i), toDevice, alpha, forceSmoothing);
    if (clip) painter.restore();
}

void NodePainter::paintLayered(QPainter& painter, const DisplayNode& node, const QTransform& toDevice, double alpha,
                               bool forceSmoothing, const ColorTransform& colour) {
    // A leaf without a clip may recolour its own content; if it returns false, the layer below
    // does the work.
    if (node.numChildren() == 0 && !node.getClipRect()) {
        painter.setTransform(toDevice);
        painter.setOpacity(alpha);
        PaintContext context(painter);
        if (node.paintContentTransformed(context, colour, forceSmoothing)) return;
    }
    // Device pixels the subtree can cover, within the device.
    const Rect local = node.getBounds(&node);
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    // Rounds outwards, so partly covered edge pixels are kept: a span from 0.4 to 9.6 takes pixels
    // 0 to 9. The intersection keeps the layer no larger than the device.
    const QRect area = toDevice.mapRect(qt::toQt(local)).toAlignedRect().intersected(device);
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        prepare(layerPainter);
        // Shifts the area's corner to the layer's origin. Opacity is 1.0 here because alpha is
        // applied once, when the finished layer is drawn.
        paintSubtree(layerPainter, node, toDevice * QTransform::fromTranslate(-area.x(), -area.y()), 1.0,
                     forceSmoothing);
    }
    applyColourToImage(layer, colour);
    painter.save();
    // The area is already in device pixels, so the layer is drawn without a transform.
    painter.setTransform(QTransform());
    painter.setOpacity(alpha);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

void NodePainter::drawInto(BitmapData& target, const DisplayNode& node, const Matrix& matrix,
                           const ColorTransform* colour, bool smoothing) {
    QPainter painter(&BitmapImage::of(target));
    prepare(painter);
    const QTransform toDevice = qt::toQt(matrix);
    if (!colour || colour->isAlphaOnly()) {
        const double alpha = colour ? colour->alphaMultiplier : 1.0;
        if (alpha > 0) paintSubtree(painter, node, toDevice, alpha, smoothing);
        return;
    }
    paintLayered(painter, node, toDevice, 1.0, smoothing, *colour);
}

void NodePainter::renderStage(BitmapData& target, const Stage& stage, uint32_t background, double scale) {
    QImage& image = BitmapImage::of(target);
    QPainter painter(&image);
    // Source mode replaces the old pixels; blending would let them show through a translucent
    // background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), qt::colour(background, 1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    prepare(painter);
    paintNode(painter, stage, QTransform::fromScale(scale, scale), 1.0, false);
    painter.end();
    target.touch();
}

void NodePainter::applyColour(BitmapData& pixels, const ColorTransform& colour) {
    if (colour.isIdentity()) return;
    applyColourToImage(BitmapImage::of(pixels), colour);
    pixels.touch();
}

}  // namespace vqmap

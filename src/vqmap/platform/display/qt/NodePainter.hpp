#pragma once

// Platform-internal: paints display trees with QPainter.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <optional>

class QPainter;

namespace vqmap {

// A bitmap's pixels drawn once at their device scale (filtered as the bitmap asks), then copied
// frame after frame onto the whole device pixels nearest their place, with no filtering and no
// allocation, while the scale stays: a pan at a fractional level. Kept by the bitmap node.
struct ScaledCopy {
    QImage image;  // null while none is kept
    double scaleX = 0, scaleY = 0;
    double phaseX = 0, phaseY = 0;  // where the copy's (0, 0) lay within its device pixel
    qint64 sourceKey = 0;           // the QImage drawn (QImage::cacheKey changes with its pixels)
    bool smooth = false;
    bool crisp = false;
};

class BitmapData;
class ColorTransform;
class DisplayNode;
class Matrix;
class PaintContext;
class PaintCuller;
struct Rect;
class Stage;

// Paints a node and its children in index order. Alpha multiplies down the tree; a colour
// transform other than plain alpha is applied to an offscreen layer of the subtree (or, for a
// bitmap without children, to a cached copy of its pixels). Each pass first lets a PaintCuller
// mark what it can leave out (what lies outside the area painted, or is painted over by opaque
// bitmaps later), so the pixels come out as if everything had been painted.
class NodePainter {
public:
    // BitmapData::draw: the node as it is untransformed, placed by matrix.
    static void drawInto(BitmapData& target, const DisplayNode& node, const Matrix& matrix,
                         const ColorTransform* colour, bool smoothing);
    // The whole stage over its background; scale is device pixels per stage pixel.
    static void renderStage(BitmapData& target, const Stage& stage, uint32_t background, double scale);
    // Only the pixels of the stage rectangle `stageArea` (rounded outward); the others stay.
    static void renderStageArea(BitmapData& target, const Stage& stage, uint32_t background, double scale,
                                const Rect& stageArea);
    // Only the pixels of `area` (in the painter's coordinates, which the caller leaves untransformed),
    // whatever was there; the rest of the painter's device is left as it is. The background, then
    // the stage scaled by `scale`.
    static void renderStage(QPainter& painter, const Stage& stage, uint32_t background, double scale,
                            const QRect& area);

    // Applies a colour transform to premultiplied pixels in place; transparent pixels stay so.
    static void applyColour(BitmapData& pixels, const ColorTransform& colour);

    // Where an image drawn at (0, 0) under the device transform lands when it is put on whole
    // device pixels: the rounded translation when the transform is a pure translation (as Qt
    // judges it), else nothing (it is then drawn as transformed).
    static std::optional<QPoint> snappedOrigin(const QTransform& device);
    // Draws the image at (0, 0) of the painter's coordinates: on whole device pixels, unfiltered,
    // under a pure translation; else transformed, filtered when smooth, and when crisp and only
    // scaled, without antialiased edges (Qt then fills crispPixels).
    static void drawImage(QPainter& painter, const QImage& image, bool smooth, bool crisp = false);
    // The same into the context's painter, only its part when one is set and the image lands on
    // whole device pixels (the pixels drawn are those of the whole image there).
    static void drawImage(const PaintContext& context, const QImage& image, bool smooth, bool crisp);
    // Through the copy when the device transform only scales (ScaledCopy; made anew when the scale,
    // the image or the flags changed), else drawImage as above.
    static void drawImage(QPainter& painter, const QImage& image, bool smooth, bool crisp, ScaledCopy& copy);
    // The device pixels an image of that size drawn crisp at (0, 0) under a scaling `device`
    // fills: its corners rounded to the nearest pixel edge, as Qt rounds them.
    static QRect crispPixels(const QTransform& device, const QSizeF& size);

private:
    // main is the painter of the pass, toDevice its world-to-device transform, reach the device
    // pixels the pass paints.
    NodePainter(PaintCuller& culler, bool forceSmoothing, QPainter& main, const QTransform& toDevice,
                const QRectF& reach)
        : culler_(culler), forceSmoothing_(forceSmoothing), main_(&main), toDevice_(toDevice), clipDevice_(reach) {}

    void paintNode(QPainter& painter, const DisplayNode& node, const QTransform& parentToWorld, double parentAlpha);
    void paintSubtree(QPainter& painter, const DisplayNode& node, const QTransform& toWorld, double alpha);
    void paintLayered(QPainter& painter, const DisplayNode& node, const QTransform& toWorld, double alpha,
                      const ColorTransform& colour);

    // Whether the clip (node coordinates, under toDevice) holds every pixel of reach.
    static bool holds(const QTransform& toDevice, const Rect& clip, const QRectF& reach);

    PaintCuller& culler_;
    bool forceSmoothing_;
    const QPainter* main_;
    QTransform toDevice_;
    QRectF clipDevice_;       // device pixels the main painter may still paint (area and clips set)
    bool immediate_ = false;  // drawInto: PaintContext::immediate
};

}  // namespace vqmap

#pragma once

// Platform-internal: paints display trees with QPainter.
#include <cstdint>

class QPainter;
class QTransform;

namespace vqmap {

class BitmapData;
class ColorTransform;
class DisplayNode;
class Matrix;
class Stage;

// Paints a node and its children in index order. Alpha multiplies down the tree; a colour
// transform other than plain alpha is applied to an offscreen layer of the subtree (or, for a
// bitmap without children, to a cached copy of its pixels).
class NodePainter {
public:
    // The node with its own transform, alpha, visibility and colour transform; parentToDevice
    // maps the parent's coordinates to the painter's device.
    static void paintNode(QPainter& painter, const DisplayNode& node, const QTransform& parentToDevice,
                          double parentAlpha, bool forceSmoothing);
    // The node's content and children only; toDevice maps the node's coordinates.
    static void paintSubtree(QPainter& painter, const DisplayNode& node, const QTransform& toDevice, double alpha,
                             bool forceSmoothing);
    // BitmapData::draw: the node as it is untransformed, placed by matrix.
    static void drawInto(BitmapData& target, const DisplayNode& node, const Matrix& matrix,
                         const ColorTransform* colour, bool smoothing);
    static void renderStage(BitmapData& target, const Stage& stage, uint32_t background, double scale);

    // Applies a colour transform to premultiplied pixels in place; transparent pixels stay so.
    static void applyColour(BitmapData& pixels, const ColorTransform& colour);

private:
    static void paintLayered(QPainter& painter, const DisplayNode& node, const QTransform& toDevice, double alpha,
                             bool forceSmoothing, const ColorTransform& colour);
};

}  // namespace vqmap

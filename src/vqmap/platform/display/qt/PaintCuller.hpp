#pragma once

// Platform-internal: what a paint pass can leave out.
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vqmap {

class DisplayNode;
struct Rect;

// Walks a display tree before it is painted, from the top of the drawing order down, and marks
// what would not change the area being painted: subtrees outside it, and subtrees or node
// contents painted over later by opaque bitmaps at full opacity. Anything partly transparent or
// fading, rotated, clipped by a turned clip, or inside a colour-transformed subtree covers
// nothing, so what lies under it is still painted.
//
// Two covers. The exact one holds the pixels an opaque bitmap paints opaque: all of them when it
// is drawn on whole device pixels (a pure translation, see NodePainter::snappedOrigin) or scaled
// with crisp edges (NodePainter::crispPixels), all but its edge pixels when scaled otherwise. Whatever is under it is
// left out, content of any kind, and the background too when the whole area is covered. The shape cover holds the
// bitmaps' rectangles themselves: scaled bitmaps that abut (the tiles of a zoomed grid) cover the seam between them
// too, where their antialiased edges let a little of what is under them through. Only subtrees
// of bitmaps alone are left out under it, each held against it where it paints (contentPixels),
// not rounded outward: at such a seam, and at the blended outer edge of a scaled bitmap over the
// same one (a stacked base map's stretched grid), the map's own background shows, as it does
// between the tiles of a single scaled grid, instead of the bitmaps of an older grid below.
//
// Marks live on the nodes, stamped with the pass; a later pass (a nested paint included) never
// reads an earlier pass's marks as its own.
class PaintCuller {
public:
    // Starts a pass over the device pixels `area` that leaves nothing out yet.
    void start(const QRect& area);
    // The node as NodePainter::paintNode paints it: its own visibility, alpha, matrix and colour
    // transform apply; parentToDevice maps its parent's coordinates to device pixels.
    void run(const DisplayNode& node, const QTransform& parentToDevice, double parentAlpha, const QRect& area);
    // The node as its content and children only, as BitmapData::draw paints it.
    void runSubtree(const DisplayNode& node, const QTransform& toDevice, double alpha, const QRect& area);

    // Leave out the node with its subtree / only its own content.
    bool skips(const DisplayNode& node) const;
    bool skipsContent(const DisplayNode& node) const;
    // The device pixels of a bitmap's content left to paint when covers above hide a band of it
    // along an edge (it is drawn on whole pixels); nothing when all of it is painted.
    std::optional<QRect> shownPart(const DisplayNode& node) const;
    // Every pixel of the area is painted over opaque (a background under it would never show).
    bool coversArea();

private:
    // Device pixels that may be painted (outer) and those inside every clip (inner).
    struct Clip {
        QRect outer;
        QRect inner;
    };
    // A subtree in device pixels: the bounds of what it draws, and whether that is bitmaps only.
    struct Extent {
        QRectF bounds;
        bool bitmapsOnly = true;
    };

    void visitNode(const DisplayNode& node, const QTransform& parentToDevice, double parentAlpha, const Clip& clip);
    void visitSubtree(const DisplayNode& node, const QTransform& toDevice, double alpha, const Clip& clip);
    // The node's own content as it lands, with its children's kept extent mapped and rounded
    // outward: never short of what the subtree paints, exact for a node without children.
    static Extent extentOf(const DisplayNode& node, const QTransform& toDevice);
    // What the node's visible children draw in its coordinates, kept on the node between passes
    // (DisplayNode drops it when anything under the node changes); worked out from the children's
    // own kept extents, so a pass walks no subtree twice and a pan walks only the moved branches.
    static Extent childExtent(const DisplayNode& node);
    // The device pixels a bitmap drawn scaled with crisp edges fills (NodePainter::crispPixels);
    // nothing for any other node or transform.
    static std::optional<QRect> crispPixels(const DisplayNode& node, const QTransform& toDevice);
    // Where the node's own content lands on the device: its crisp pixels, else its mapped bounds.
    static QRectF contentPixels(const DisplayNode& node, const QTransform& toDevice);
    static bool isBitmapContent(const DisplayNode& node);
    // Whether what is drawn within `bounds` leaves no trace inside the clip.
    bool hidden(const QRectF& bounds, bool bitmapsOnly, const Clip& clip);
    // `opaque`: the node's shownOpaqueBounds in a stage pass, else its opaqueContentBounds.
    void addCover(const DisplayNode& node, const QTransform& toDevice, const QRect& inner, const Rect& opaque);
    // Cuts off the bands of the bitmap's pixels that exact covers span from edge to edge.
    void trimCovered(const DisplayNode& node, const QTransform& toDevice);
    // Whether the rectangle lies wholly inside the union of the cover's rectangles.
    bool covered(const QRectF& rect, const std::vector<QRectF>& cover);

    std::uint64_t pass_ = 0;
    // A stage pass (run) paints pictures still shown while remade; a subtree pass makes them at once.
    bool shownPictures_ = false;
    QRect area_;
    std::vector<QRectF> exact_;
    std::vector<QRectF> shape_;
    // Scratch of covered(), kept so that a pass allocates nothing once warm.
    std::vector<QRectF> near_;
    std::vector<double> edges_;
    std::vector<std::pair<double, double>> spans_;
};

}  // namespace vqmap

/*
 * Records drawing calls as commands and compiles them on demand into fill and line operations,
 * which painting, bounds and hit tests share. Adding a command, or clearing a non-empty list,
 * drops the compiled form and invalidates the owner node, if there is one. The next query replays
 * the whole list, tracking a current point, an optional pen and an optional open fill.
 */
#include "vqmap/platform/Graphics.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>
#include <optional>

#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/DisplayNode.hpp"
#include "vqmap/platform/QtConvert.hpp"

namespace vqmap {

namespace {

// One paintable step. A fill uses the bitmap if set, otherwise the brush; a line uses only the
// pen.
struct Op {
    bool fill = false;
    QPainterPath path;
    QPen pen;        // lines
    QBrush brush;    // colour fills
    std::shared_ptr<BitmapData> bitmap;  // bitmap fills
    Matrix matrix;
    bool repeat = true;
    bool smooth = false;
    mutable std::optional<QPainterPath> outline;  // a line's area, made on the first hit test
};

QPen makePen(double thickness, uint32_t colour, double alpha) {
    QPen pen(qt::colour(colour, alpha));
    pen.setWidthF(thickness > 0 ? thickness : 0.0);  // 0: Qt's cosmetic one-pixel pen
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

struct Graphics::Compiled {
    std::vector<Op> ops;
    Rect bounds;
};

Graphics::Graphics(DisplayNode* owner) : owner_(owner) {}
Graphics::~Graphics() = default;

void Graphics::push(Command command) {
    commands_.push_back(std::move(command));
    compiled_.reset();
    if (owner_) owner_->invalidate();
}

void Graphics::clear() {
    if (commands_.empty()) return;
    commands_.clear();
    compiled_.reset();
    if (owner_) owner_->invalidate();
}

// A NaN thickness is recorded like any other and turns lines off when the commands are compiled.
void Graphics::lineStyle(double thickness, uint32_t colour, double alpha) {
    push(Command{Kind::LineStyle, {thickness, 0, 0, 0}, colour, alpha, nullptr, {}, false, false});
}
void Graphics::beginFill(uint32_t colour, double alpha) {
    push(Command{Kind::BeginFill, {}, colour, alpha, nullptr, {}, false, false});
}
// The bitmap is shared, and its image is fetched at each paint rather than when the fill is
// recorded.
void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    push(Command{Kind::BeginBitmapFill, {}, 0, 1, std::move(bitmap), matrix, repeat, smooth});
}
void Graphics::endFill() { push(Command{Kind::EndFill, {}, 0, 1, nullptr, {}, false, false}); }
void Graphics::moveTo(double x, double y) { push(Command{Kind::MoveTo, {x, y, 0, 0}, 0, 1, nullptr, {}, false, false}); }
void Graphics::lineTo(double x, double y) { push(Command{Kind::LineTo, {x, y, 0, 0}, 0, 1, nullptr, {}, false, false}); }
void Graphics::curveTo(double cx, double cy, double x, double y) {
    push(Command{Kind::CurveTo, {cx, cy, x, y}, 0, 1, nullptr, {}, false, false});
}
void Graphics::drawRect(double x, double y, double w, double h) {
    push(Command{Kind::Rect, {x, y, w, h}, 0, 1, nullptr, {}, false, false});
}
// Stored as an ellipse in its bounding box: centre (10, 10) with radius 5 gives the box (5, 5, 10,
// 10).
void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }
void Graphics::drawEllipse(double x, double y, double w, double h) {
    push(Command{Kind::Ellipse, {x, y, w, h}, 0, 1, nullptr, {}, false, false});
}

// Turns the commands into fill and line operations in drawing order: a fill is emitted when it
// ends, followed by the lines drawn while it was open.
const Graphics::Compiled& Graphics::compiled() const {
    if (compiled_) return *compiled_;
    auto out = std::make_unique<Compiled>();
    std::optional<QPen> pen;
    std::optional<Op> fill;
    std::vector<Op> pendingLines;
    QPainterPath line;
    QPointF pos(0, 0);

    // Ends the current line with the pen it was drawn with. While a fill is open the line waits in
    // pendingLines, so that it lands above the fill. A path of one element is a bare move and is
    // dropped.
    auto flushLine = [&] {
        if (pen && !line.isEmpty() && line.elementCount() > 1) {
            Op op;
            op.path = line;
            op.pen = *pen;
            (fill ? pendingLines : out->ops).push_back(std::move(op));
        }
        line = QPainterPath();
    };
    // The order matters: the line is flushed while the fill still counts as open, then the fill is
    // emitted, then the waiting lines. A fill with nothing but its starting move is dropped, yet
    // its lines are kept.
    auto closeFill = [&] {
        flushLine();
        if (!fill) return;
        if (fill->path.elementCount() > 1) out->ops.push_back(std::move(*fill));
        fill.reset();
        for (Op& op : pendingLines) out->ops.push_back(std::move(op));
        pendingLines.clear();
    };
    // Rejoins the line to the current point. After a flush the path is empty, and an ellipse in
    // the box (0, 0, 20, 10) leaves it at (20, 5) while the current point is (0, 0).
    auto lineStart = [&] {
        if (line.elementCount() == 0 || line.currentPosition() != pos) line.moveTo(pos);
    };
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::LineStyle:
                // Flushed before the pen changes, otherwise the earlier segments would take the
                // new style.
                flushLine();
                if (std::isnan(c.v[0])) pen.reset();
                else pen = makePen(c.v[0], c.colour, c.alpha);
                break;
            case Kind::BeginFill:
            case Kind::BeginBitmapFill:
                // Beginning a fill ends one that is still open, so fills don't nest.
                closeFill();
                fill.emplace();
                fill->fill = true;
                // Overlapping shapes within one fill cut holes: a rectangle from 2 to 8 inside one
                // from 0 to 10 leaves a frame.
                fill->path.setFillRule(Qt::OddEvenFill);
                fill->path.moveTo(pos);
                if (c.kind == Kind::BeginFill) fill->brush = QBrush(qt::colour(c.colour, c.alpha));
                fill->bitmap = c.bitmap;
                fill->matrix = c.matrix;
                fill->repeat = c.repeat;
                fill->smooth = c.smooth;
                break;
            case Kind::EndFill:
                closeFill();
                break;
            case Kind::MoveTo:
                pos = QPointF(c.v[0], c.v[1]);
                // Starts another outline within the same fill; the fill itself stays open.
                if (fill) fill->path.moveTo(pos);
                if (pen) line.moveTo(pos);
                break;
            case Kind::LineTo:
            case Kind::CurveTo: {
                const bool curve = c.kind == Kind::CurveTo;
                const QPointF to = curve ? QPointF(c.v[2], c.v[3]) : QPointF(c.v[0], c.v[1]);
                const QPointF control(c.v[0], c.v[1]);
                if (fill) curve ? fill->path.quadTo(control, to) : fill->path.lineTo(to);
                if (pen) {
                    lineStart();
                    curve ? line.quadTo(control, to) : line.lineTo(to);
                }
                pos = to;
                break;
            }
            case Kind::Rect:
            case Kind::Ellipse: {
                const QRectF r(c.v[0], c.v[1], c.v[2], c.v[3]);
                QPainterPath shape;
                c.kind == Kind::Rect ? shape.addRect(r) : shape.addEllipse(r);
                if (fill) fill->path.addPath(shape);
                if (pen) line.addPath(shape);
                // The current point becomes the box's top-left corner, for ellipses too, and a
                // following lineTo draws its line from there.
                pos = r.topLeft();
                break;
            }
        }
    }
    // Emits a fill that was never ended, and the last line.
    closeFill();

    for (const Op& op : out->ops) {
        QRectF r = op.path.boundingRect();
        if (!op.fill) {
            // Half of the stroke lies outside the path. A line from 10 to 20 with width 4 covers 8
            // to 22; the cosmetic pen of width 0 counts as 1.
            const double half = std::max(op.pen.widthF(), 1.0) / 2;
            r.adjust(-half, -half, half, half);
        }
        out->bounds = out->bounds.united(qt::fromQt(r));
    }
    compiled_ = std::move(out);
    return *compiled_;
}

Rect Graphics::getBounds() const { return compiled().bounds; }

bool Graphics::hitTest(double x, double y) const {
    const QPointF p(x, y);
    const Compiled& c = compiled();
    const Rect& b = c.bounds;
    // Cheap rejection before the path tests. A perfectly horizontal or vertical line still passes,
    // because its bounds were widened by the pen.
    if (b.isEmpty() || x < b.x || y < b.y || x > b.right() || y > b.bottom()) return false;
    for (const Op& op : c.ops) {
        if (op.fill) {
            // Tests the shape only, so a fill with zero alpha or transparent bitmap pixels is
            // still hit.
            if (op.path.contains(p)) return true;
            continue;
        }
        if (!op.outline) {
            QPainterPathStroker stroker(op.pen);
            // Uses the same minimum width as the bounds, so hairlines can be hit. The outline is
            // kept until the commands change.
            stroker.setWidth(std::max(op.pen.widthF(), 1.0));
            op.outline = stroker.createStroke(op.path);
        }
        if (op.outline->contains(p)) return true;
    }
    return false;
}

void Graphics::paint(QPainter& painter, bool forceSmoothing) const {
    for (const Op& op : compiled().ops) {
        if (!op.fill) {
            painter.setPen(op.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(op.path);
            continue;
        }
        // Without this, the pen of a line painted earlier would outline the fill.
        painter.setPen(Qt::NoPen);
        if (!op.bitmap) {
            painter.setBrush(op.brush);
            painter.drawPath(op.path);
            continue;
        }
        // The hint, clip and transform set below must not leak into later operations.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, op.smooth || forceSmoothing);
        if (op.repeat) {
            QBrush brush(op.bitmap->image());
            // Places the tiles in node coordinates; the path itself is not moved by the matrix.
            brush.setTransform(qt::toQt(op.matrix));
            painter.setBrush(brush);
            painter.drawPath(op.path);
        } else {
            // The clip is set before the transform because the path is in node coordinates, while
            // the image goes through the matrix. Intersecting keeps a clip set by the caller.
            painter.setClipPath(op.path, Qt::IntersectClip);
            // Qt applies the left factor first: bitmap to node, then node to device.
            painter.setTransform(qt::toQt(op.matrix) * painter.transform());
            painter.drawImage(QPointF(0, 0), op.bitmap->image());
        }
        painter.restore();
    }
}

}  // namespace vqmap

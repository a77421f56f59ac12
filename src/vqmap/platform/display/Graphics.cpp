/*
 * Records vector drawing calls as a list of commands and replays them on demand into fill and line
 * operations that Qt can paint. The drawing methods append a command, drop the compiled result and
 * invalidate the owner node; compiling waits until bounds, a hit test or a paint asks for it.
 * Those three share one compiled result, so they agree on the shapes, and repeated paints of an
 * unchanged drawing skip the replay. Order matters: a style or fill command affects what is drawn
 * after it, starting with no line style and the pen at (0, 0).
 */
#include "vqmap/platform/display/Graphics.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>
#include <optional>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/QtConvert.hpp"

namespace vqmap {

namespace {

// One paintable step. With fill set, the path is filled with bitmap if there is one, else with
// brush; otherwise the path is stroked with pen.
struct Op {
    bool fill = false;
    QPainterPath path;
    QPen pen;                            // lines
    QBrush brush;                        // colour fills
    std::shared_ptr<BitmapData> bitmap;  // bitmap fills
    Matrix matrix;
    bool repeat = true;
    bool smooth = false;
    mutable std::optional<QPainterPath> outline;  // a line's area, made on the first hit test
};

// Zero and negative widths both become 0. Round joins keep a stroke within half its width of the
// path, which the padding of the bounds in compiled() relies on.
QPen makePen(double thickness, uint32_t colour, double alpha) {
    QPen pen(qt::colour(colour, alpha));
    pen.setWidthF(thickness > 0 ? thickness : 0.0);  // 0: Qt's cosmetic one-pixel pen
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

// The replayed drawing: operations in painting order and the union of their bounds, strokes
// included. The hit test outlines live inside the operations, so they are dropped together with
// it.
struct Graphics::Compiled {
    std::vector<Op> ops;
    Rect bounds;
};

Graphics::Graphics(DisplayNode* owner) : owner_(owner) {}
Graphics::~Graphics() = default;

void Graphics::push(Command command) {
    commands_.push_back(std::move(command));
    // A reference obtained from compiled() dangles after this, so it must not be held across a
    // drawing call.
    compiled_.reset();
    if (owner_) owner_->invalidate();
}

void Graphics::clear() {
    // Clearing an empty drawing returns early and so causes no repaint. Clearing also forgets line
    // style and pen position, since these exist as recorded commands and not as separate state.
    if (commands_.empty()) return;
    commands_.clear();
    compiled_.reset();
    if (owner_) owner_->invalidate();
}

void Graphics::lineStyle(double thickness, uint32_t colour, double alpha) {
    push(Command{Kind::LineStyle, {thickness, 0, 0, 0}, colour, alpha, nullptr, {}, false, false});
}
void Graphics::beginFill(uint32_t colour, double alpha) {
    push(Command{Kind::BeginFill, {}, colour, alpha, nullptr, {}, false, false});
}
void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    push(Command{Kind::BeginBitmapFill, {}, 0, 1, std::move(bitmap), matrix, repeat, smooth});
}
void Graphics::endFill() { push(Command{Kind::EndFill, {}, 0, 1, nullptr, {}, false, false}); }
void Graphics::moveTo(double x, double y) {
    push(Command{Kind::MoveTo, {x, y, 0, 0}, 0, 1, nullptr, {}, false, false});
}
void Graphics::lineTo(double x, double y) {
    push(Command{Kind::LineTo, {x, y, 0, 0}, 0, 1, nullptr, {}, false, false});
}
void Graphics::curveTo(double cx, double cy, double x, double y) {
    push(Command{Kind::CurveTo, {cx, cy, x, y}, 0, 1, nullptr, {}, false, false});
}
void Graphics::drawRect(double x, double y, double w, double h) {
    push(Command{Kind::Rect, {x, y, w, h}, 0, 1, nullptr, {}, false, false});
}
// The ellipse takes a bounding box, not a centre: centre (10, 10) with radius 5 becomes x 5, y 5,
// width 10, height 10.
void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }
void Graphics::drawEllipse(double x, double y, double w, double h) {
    push(Command{Kind::Ellipse, {x, y, w, h}, 0, 1, nullptr, {}, false, false});
}

namespace {

// Turns pen commands into fill and line operations in drawing order: a fill is emitted when it
// ends, followed by the lines drawn while it was open.
class OpBuilder {
public:
    explicit OpBuilder(std::vector<Op>& out) : out_(out) {}

    void lineStyle(double thickness, uint32_t colour, double alpha) {
        // The line so far must be emitted before pen_ changes, or it would take on the new style.
        flushLine();
        // A NaN thickness turns lines off; 0 does not, it gives the thinnest pen.
        if (std::isnan(thickness))
            pen_.reset();
        else
            pen_ = makePen(thickness, colour, alpha);
    }
    void beginFill(QBrush brush, std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
        closeFill();
        fill_.emplace();
        fill_->fill = true;
        // Overlapping shapes within one fill cut holes: a rectangle drawn inside another leaves
        // the inner area empty.
        fill_->path.setFillRule(Qt::OddEvenFill);
        // The fill starts at the current pen position, so a lineTo right after beginFill needs no
        // moveTo.
        fill_->path.moveTo(pos_);
        fill_->brush = std::move(brush);
        fill_->bitmap = std::move(bitmap);
        fill_->matrix = matrix;
        fill_->repeat = repeat;
        fill_->smooth = smooth;
    }
    void moveTo(QPointF p) {
        pos_ = p;
        if (fill_) fill_->path.moveTo(p);
        if (pen_) line_.moveTo(p);
    }
    void lineTo(QPointF p) {
        if (fill_) fill_->path.lineTo(p);
        if (pen_) {
            startLine();
            line_.lineTo(p);
        }
        pos_ = p;
    }
    void curveTo(QPointF control, QPointF p) {
        if (fill_) fill_->path.quadTo(control, p);
        if (pen_) {
            startLine();
            line_.quadTo(control, p);
        }
        pos_ = p;
    }
    void shape(const QPainterPath& shape, QPointF start) {
        if (fill_) fill_->path.addPath(shape);
        if (pen_) line_.addPath(shape);
        // The pen ends at the top left of the shape's box. For an ellipse that point is not on the
        // curve, so startLine begins a new subpath for a following line.
        pos_ = start;
    }
    void closeFill() {
        // Must run while fill_ is still set, so that the last line lands in pendingLines_ and is
        // emitted above the fill.
        flushLine();
        if (!fill_) return;
        // A path holding just its initial moveTo has one element and encloses nothing, so it is
        // dropped; lines waiting in pendingLines_ are still emitted below.
        if (fill_->path.elementCount() > 1) out_.push_back(std::move(*fill_));
        fill_.reset();
        for (Op& op : pendingLines_) out_.push_back(std::move(op));
        pendingLines_.clear();
    }

private:
    void startLine() {
        // Compares with the old pen position, so callers update pos_ after this call. Connected
        // segments continue one subpath and get joins between them.
        if (line_.elementCount() == 0 || line_.currentPosition() != pos_) line_.moveTo(pos_);
    }
    void flushLine() {
        if (pen_ && line_.elementCount() > 1) {
            Op op;
            op.path = line_;
            op.pen = *pen_;
            (fill_ ? pendingLines_ : out_).push_back(std::move(op));
        }
        line_ = QPainterPath();
    }

    std::vector<Op>& out_;
    std::optional<QPen> pen_;
    std::optional<Op> fill_;
    std::vector<Op> pendingLines_;  // lines of the open fill, drawn above it
    QPainterPath line_;
    QPointF pos_{0, 0};
};

}  // namespace

const Graphics::Compiled& Graphics::compiled() const {
    if (compiled_) return *compiled_;
    auto out = std::make_unique<Compiled>();
    OpBuilder builder(out->ops);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::LineStyle:
                builder.lineStyle(c.v[0], c.colour, c.alpha);
                break;
            case Kind::BeginFill:
                builder.beginFill(QBrush(qt::colour(c.colour, c.alpha)), nullptr, {}, false, false);
                break;
            case Kind::BeginBitmapFill:
                builder.beginFill(QBrush(), c.bitmap, c.matrix, c.repeat, c.smooth);
                break;
            case Kind::EndFill:
                builder.closeFill();
                break;
            case Kind::MoveTo:
                builder.moveTo(QPointF(c.v[0], c.v[1]));
                break;
            case Kind::LineTo:
                builder.lineTo(QPointF(c.v[0], c.v[1]));
                break;
            case Kind::CurveTo:
                builder.curveTo(QPointF(c.v[0], c.v[1]), QPointF(c.v[2], c.v[3]));
                break;
            case Kind::Rect:
            case Kind::Ellipse: {
                const QRectF r(c.v[0], c.v[1], c.v[2], c.v[3]);
                QPainterPath shape;
                if (c.kind == Kind::Rect)
                    shape.addRect(r);
                else
                    shape.addEllipse(r);
                builder.shape(shape, r.topLeft());
                break;
            }
        }
    }
    // Ends a fill left open by the commands; without an open fill it still flushes the last line.
    builder.closeFill();
    for (const Op& op : out->ops) {
        QRectF r = op.path.boundingRect();
        if (!op.fill) {
            // A line from (0, 0) to (10, 0) with width 4 gets bounds from (-2, -2) to (12, 2).
            // Widths below 1 count as 1, as in hitTest, so the early bounds check there does not
            // reject points on a thin line.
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
    if (b.isEmpty() || x < b.x || y < b.y || x > b.right() || y > b.bottom()) return false;
    for (const Op& op : c.ops) {
        if (op.fill) {
            // Fills are tested by their path alone, whatever the alpha or the bitmap's pixels.
            if (op.path.contains(p)) return true;
            continue;
        }
        // Stroking a path is costly, so the outline is built once and kept until the drawing
        // changes.
        if (!op.outline) {
            QPainterPathStroker stroker(op.pen);
            stroker.setWidth(std::max(op.pen.widthF(), 1.0));
            op.outline = stroker.createStroke(op.path);
        }
        if (op.outline->contains(p)) return true;
    }
    return false;
}

void Graphics::paint(PaintContext& context, bool forceSmoothing) const {
    QPainter& painter = context.painter;
    for (const Op& op : compiled().ops) {
        if (!op.fill) {
            painter.setPen(op.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(op.path);
            continue;
        }
        painter.setPen(Qt::NoPen);
        if (!op.bitmap) {
            painter.setBrush(op.brush);
            painter.drawPath(op.path);
            continue;
        }
        // Confines the smoothing hint, clip and transform of this bitmap fill to this operation.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, op.smooth || forceSmoothing);
        if (op.repeat) {
            QBrush brush(BitmapImage::of(*op.bitmap));
            brush.setTransform(qt::toQt(op.matrix));
            painter.setBrush(brush);
            painter.drawPath(op.path);
        } else {
            // The clip is set before the transform because the path is in the node's coordinates,
            // not the bitmap's. Intersecting keeps a clip already set by the caller.
            painter.setClipPath(op.path, Qt::IntersectClip);
            // Qt applies the left factor first: bitmap pixels go to node coordinates, then on to
            // the device.
            painter.setTransform(qt::toQt(op.matrix) * painter.transform());
            painter.drawImage(QPointF(0, 0), BitmapImage::of(*op.bitmap));
        }
        painter.restore();
    }
}

}  // namespace vqmap

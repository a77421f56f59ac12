/*
 * Draws paths, circles, labels and bitmaps with a QPainter into an image the canvas owns. The
 * caller's transform is applied to the points here, while the painter's own stays at identity
 * except during a label, so pen widths, radii and the clip remain in device pixels. Fills, strokes
 * and circles bring the pen and brush they need and do not rely on what the last call left.
 * finish() ends the painter and hands the image over, after which the drawing calls return at
 * once.
 */
#include "vqmap/platform/display/RasterCanvas.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelGlyphs.hpp"
#include "vqmap/platform/display/VectorPath.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/LabelPainting.hpp"

namespace vqmap {

struct RasterCanvas::State {
    // Declared before the painter so that it is destroyed after it: a painter must not outlive the
    // image it draws on.
    QImage image;
    QPainter painter;
    // Reused from path to path: after the first few paths, building one allocates nothing.
    QPainterPath path;
    std::vector<QPointF> points;
    double scale = 1;
    double dx = 0;
    double dy = 0;
    bool finished = false;
    // The pen and brush last made, kept while paths of one style follow each other: making a
    // QPen or QBrush allocates, and setting an equal one again costs the painter nothing.
    QPen pen{Qt::NoPen};
    StrokeStyle penStyle;
    bool penMade = false;
    QBrush brush{Qt::NoBrush};
    std::uint32_t brushArgb = 0;
    bool brushMade = false;

    // Coordinates lie as x, y pairs: point 3 is xy[6] and xy[7]. With scale 2 and dx 5, an x of 10
    // lands on 25.
    QPointF map(const std::vector<float>& xy, std::size_t point) const {
        return {xy[2 * point] * scale + dx, xy[2 * point + 1] * scale + dy};
    }
    // The points of the part, mapped, in `points`.
    void mapPart(const VectorPath& from, std::size_t part) {
        const std::vector<float>& xy = from.getCoords();
        const std::size_t end = from.getPartEnd(part);
        // Overwrites the last part's points but keeps their memory, so the buffer holds one part
        // at a time and must be drawn before the next call.
        points.clear();
        for (std::size_t i = from.getPartStart(part); i < end; ++i) points.push_back(map(xy, i));
    }
    const QBrush& brushOf(std::uint32_t argb);
    const QPen& penOf(const StrokeStyle& style);
};

namespace {

QColor argbColour(std::uint32_t argb) {
    return QColor::fromRgba(argb);  // QRgb is 0xAARRGGBB, not premultiplied
}

Qt::PenCapStyle qtCap(StrokeStyle::Cap cap) {
    switch (cap) {
        case StrokeStyle::Cap::Round:
            return Qt::RoundCap;
        case StrokeStyle::Cap::Square:
            return Qt::SquareCap;
        case StrokeStyle::Cap::Butt:
            break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle qtJoin(StrokeStyle::Join join) {
    switch (join) {
        case StrokeStyle::Join::Round:
            return Qt::RoundJoin;
        case StrokeStyle::Join::Bevel:
            return Qt::BevelJoin;
        case StrokeStyle::Join::Miter:
            break;
    }
    return Qt::MiterJoin;
}

// Decides whether the kept pen still fits, so it must compare every field that penOf reads; one
// left out would let a stroke be drawn with the previous style.
bool sameStroke(const StrokeStyle& a, const StrokeStyle& b) {
    return a.width == b.width && a.argb == b.argb && a.cap == b.cap && a.join == b.join && a.dashes == b.dashes;
}

}  // namespace

// The reference is to the one kept brush, which the next call with another colour replaces.
const QBrush& RasterCanvas::State::brushOf(std::uint32_t argb) {
    if (!brushMade || brushArgb != argb) {
        brush = QBrush(argbColour(argb));
        brushArgb = argb;
        brushMade = true;
    }
    return brush;
}

const QPen& RasterCanvas::State::penOf(const StrokeStyle& style) {
    if (penMade && sameStroke(penStyle, style)) return pen;
    pen = QPen(argbColour(style.argb), style.width, Qt::SolidLine, qtCap(style.cap), qtJoin(style.join));
    if (!style.dashes.empty()) {
        // Qt also counts dash lengths in pen widths, so the numbers pass unchanged. An odd list of
        // 4, 2, 1 becomes 4, 2, 1, 4, 2, 1.
        QList<qreal> pattern(style.dashes.begin(), style.dashes.end());
        if (pattern.size() % 2 == 1) pattern.append(pattern);  // an odd list repeats to pair up
        pen.setDashPattern(pattern);
    }
    penStyle = style;
    penMade = true;
    return pen;
}

RasterCanvas::RasterCanvas(int width, int height) : state_(std::make_unique<State>()) {
    // A QImage without area is null and a painter cannot begin on it, so a zero or negative size
    // becomes one pixel.
    state_->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory.
    state_->image.fill(Qt::transparent);
    state_->painter.begin(&state_->image);
    state_->painter.setRenderHint(QPainter::Antialiasing, true);
}

RasterCanvas::RasterCanvas(const BitmapData& background) : state_(std::make_unique<State>()) {
    // A deep copy at once, not on the first stroke: the source may be shown on another thread.
    const QImage& source = BitmapImage::of(background);
    // convertToFormat shares the pixels when the format already matches, so that case needs copy()
    // to get its own.
    state_->image = source.format() == QImage::Format_ARGB32_Premultiplied
                        ? source.copy()
                        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    state_->painter.begin(&state_->image);
    state_->painter.setRenderHint(QPainter::Antialiasing, true);
}

RasterCanvas::~RasterCanvas() {
    // After finish() the painter has already ended; otherwise it is ended here while the image
    // still exists.
    if (state_->painter.isActive()) state_->painter.end();
}

int RasterCanvas::getWidth() const { return state_->image.width(); }
int RasterCanvas::getHeight() const { return state_->image.height(); }

// Applies to points mapped from now on. The painter is not told, which is what keeps line widths
// unscaled.
void RasterCanvas::setTransform(double scale, double dx, double dy) {
    state_->scale = scale;
    state_->dx = dx;
    state_->dy = dy;
}

void RasterCanvas::setClip(double x, double y, double width, double height) {
    if (state_->finished) return;
    if (width < 0) {
        state_->painter.setClipping(false);
        return;
    }
    // Replaces the previous rectangle rather than narrowing it, and does not go through the
    // canvas's transform.
    state_->painter.setClipRect(QRectF(x, y, width, height));
}

void RasterCanvas::clear(std::uint32_t argb) {
    if (state_->finished) return;
    QPainter& p = state_->painter;
    const bool clipped = p.hasClipping();
    // Turning clipping off keeps the rectangle, so it can be switched on again at the end.
    p.setClipping(false);
    // Source writes the colour with its alpha; under SourceOver, clearing to transparent would
    // change nothing. The mode goes back afterwards because the other calls blend.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(state_->image.rect(), argbColour(argb));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipping(clipped);
}

void RasterCanvas::fill(const VectorPath& path, std::uint32_t argb, bool evenOdd) {
    // The top byte is alpha, and blending a colour of alpha 0 would change no pixel.
    if (state_->finished || path.isEmpty() || (argb >> 24) == 0) return;
    State& s = *state_;
    const Qt::FillRule rule = evenOdd ? Qt::OddEvenFill : Qt::WindingFill;
    if (path.getPartCount() == 1) {
        // One ring, the common case: drawn as a polygon, with no path to build.
        if (path.getPartEnd(0) - path.getPartStart(0) < 3) return;  // no area
        s.mapPart(path, 0);
        // drawPolygon would otherwise outline the ring with the pen of an earlier stroke.
        s.painter.setPen(Qt::NoPen);
        s.painter.setBrush(s.brushOf(argb));
        s.painter.drawPolygon(s.points.data(), static_cast<int>(s.points.size()), rule);
        return;
    }
    s.path.clear();
    s.path.setFillRule(rule);
    const std::vector<float>& xy = path.getCoords();
    // All parts go into one path, because the fill rule finds holes only when it sees the rings
    // together; filled one by one, the holes would be painted over.
    for (std::size_t part = 0; part < path.getPartCount(); ++part) {
        const std::size_t begin = path.getPartStart(part);
        const std::size_t end = path.getPartEnd(part);
        if (end - begin < 3) continue;  // no area
        s.path.moveTo(s.map(xy, begin));
        for (std::size_t i = begin + 1; i < end; ++i) s.path.lineTo(s.map(xy, i));
        s.path.closeSubpath();
    }
    s.painter.fillPath(s.path, s.brushOf(argb));
}

void RasterCanvas::stroke(const VectorPath& path, const StrokeStyle& style) {
    // Written as a negation so that NaN is refused too. A width of 0 must not reach Qt, which
    // would draw it as a hairline one pixel wide.
    if (state_->finished || path.isEmpty() || (style.argb >> 24) == 0 || !(style.width > 0)) return;
    State& s = *state_;
    s.painter.setPen(s.penOf(style));
    // Without this a closed part would be filled with the last brush, since drawPolygon fills as
    // well as outlines.
    s.painter.setBrush(Qt::NoBrush);
    for (std::size_t part = 0; part < path.getPartCount(); ++part) {
        if (path.getPartEnd(part) - path.getPartStart(part) < 2) continue;
        s.mapPart(path, part);
        // A polygon gets the edge back to its first point and a join there; a polyline ends in
        // caps.
        if (path.isPartClosed(part)) {
            s.painter.drawPolygon(s.points.data(), static_cast<int>(s.points.size()));
        } else {
            s.painter.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
        }
    }
}

void RasterCanvas::circle(double x, double y, double radius, std::uint32_t fillArgb, double strokeWidth,
                          std::uint32_t strokeArgb) {
    if (state_->finished || !(radius > 0)) return;
    State& s = *state_;
    // Only the centre is mapped: at scale 2 a radius of 4 stays 4 pixels.
    const QPointF centre(x * s.scale + s.dx, y * s.scale + s.dy);
    // This pen and brush bypass the kept ones, so a run of equal strokes with circles between them
    // still reuses its pen. The outline is centred on the edge: width 2 on radius 4 covers 3 to 5.
    s.painter.setPen(strokeWidth > 0 && (strokeArgb >> 24) != 0 ? QPen(argbColour(strokeArgb), strokeWidth)
                                                                : QPen(Qt::NoPen));
    s.painter.setBrush((fillArgb >> 24) != 0 ? QBrush(argbColour(fillArgb)) : QBrush(Qt::NoBrush));
    s.painter.drawEllipse(centre, radius, radius);
    s.painter.setPen(Qt::NoPen);
    s.painter.setBrush(Qt::NoBrush);
}

void RasterCanvas::label(const LabelGlyphs& label, double textScale) {
    // The positions are divided by textScale below, so zero, negative, infinite and NaN values are
    // refused.
    if (state_->finished || !(textScale > 0 && std::isfinite(textScale))) return;
    State& s = *state_;
    // Positions in units of textScale device pixels, drawn under that scale: sprites are made
    // for it and still land on whole device pixels.
    LabelGlyphs scaled = label;
    // With textScale 2, a centre mapped to device pixel 25 becomes 12.5, which the painter's scale
    // brings back to 25.
    scaled.x = (label.x * s.scale + s.dx) / textScale, scaled.y = (label.y * s.scale + s.dy) / textScale;
    scaled.iconX = (label.iconX * s.scale + s.dx) / textScale,
    scaled.iconY = (label.iconY * s.scale + s.dy) / textScale;
    if (textScale != 1) s.painter.setWorldTransform(QTransform::fromScale(textScale, textScale));
    paintLabel(s.painter, scaled);
    // Back to identity, since the other calls hand the painter device pixels.
    if (textScale != 1) s.painter.setWorldTransform(QTransform());
}

void RasterCanvas::bitmap(const BitmapData& source, double x, double y) {
    if (state_->finished) return;
    const State& s = *state_;
    const double left = std::round(x * s.scale + s.dx), top = std::round(y * s.scale + s.dy);
    // The bound keeps the casts to int in range, and the negated test also catches NaN, which
    // fails every comparison.
    if (!(std::abs(left) < (1 << 30) && std::abs(top) < (1 << 30))) return;  // far beyond any canvas
    state_->painter.drawImage(QPoint(static_cast<int>(left), static_cast<int>(top)), BitmapImage::of(source));
}

std::shared_ptr<BitmapData> RasterCanvas::finish() {
    if (state_->finished) return nullptr;
    // A second call returns null, and the drawing calls test this flag because the painter has no
    // image from here on.
    state_->finished = true;
    // The painter must let go of the image before its pixels are handed over.
    state_->painter.end();
    return BitmapImage::adopt(std::move(state_->image));
}

}  // namespace vqmap

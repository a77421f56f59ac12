/*
 * Draws shaped text in one of two ways. paintShapedText reads the painter's transform: when it
 * only moves and scales evenly, the text comes from a small cache of rendered images kept with
 * each text, otherwise its glyphs are drawn directly. Both ways end in paintGlyphs, which strokes
 * the halo before it draws the glyphs. A sprite's lock is taken before the text engine's, so code
 * that holds textEngineMutex() must not ask for a sprite.
 */
#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

#include <QPainter>
#include <QRawFont>
#include <QTransform>
#include <atomic>
#include <cmath>

namespace vqmap {

namespace {

constexpr double kAngleStep = 0.25;  // degrees: sprites of angles closer than this are one

std::atomic<std::uint64_t> sprites{0};

// The device scale of a painter that only moves and scales evenly; 0 for any other transform.
double evenScale(const QTransform& t) {
    // Qt orders transform types by complexity, so anything above TxScale turns, shears or
    // projects. Mirrored and uneven scales give 0 too: (2, 2) gives 2, (2, 1) gives 0.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-9) return 0;
    return t.m11();
}

}  // namespace

std::uint64_t spritesMade() { return sprites.load(std::memory_order_relaxed); }

std::mutex& textEngineMutex() {
    static std::mutex mutex;
    return mutex;
}

const QPainterPath& ShapedText::Glyphs::outline() const {
    // Runs must be complete before the first call, since later changes to them never reach the
    // outline.
    std::call_once(outlineOnce_, [this] {
        for (const QGlyphRun& run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                outline_.addPath(font.pathForGlyph(indexes[i]).translated(positions[i]));
            }
        }
    });
    return outline_;
}

QImage ShapedText::Glyphs::sprite(const TextInk& ink, double scale, double angle) const {
    // Held while the sprite is rendered too, so two threads wanting the same one do not both make
    // it.
    std::lock_guard lock(spritesMutex_);
    for (const Sprite& s : sprites_) {
        if (s.ink == ink && s.scale == scale && s.angle == angle) return s.image;
    }
    // Room for the halo plus a pixel for antialiased edges, in text pixels before scaling.
    const double margin = std::ceil(ink.haloWidth) + 1;
    const double w = width + 2 * margin, h = height + 2 * margin;
    const double radians = angle * M_PI / 180, c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    // Even sizes keep the centre on a pixel corner, so the copy lands on whole pixels.
    auto even = [](double v) { return 2 * static_cast<int>(std::ceil(v / 2)); };
    // The bounding box of the turned text. At angle 0 and scale 1.5, a box of 41 x 13 with its
    // margins needs 61.5 x 19.5 and gets 62 x 20.
    QImage image(even((w * c + h * s) * scale), even((w * s + h * c) * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::lock_guard engine(textEngineMutex());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.scale(scale, scale);
    painter.rotate(angle);
    paintGlyphs(painter, *this, QPointF(-width / 2, -height / 2), ink);
    painter.end();
    sprites.fetch_add(1, std::memory_order_relaxed);
    // The sprite made first goes, even if it was used last: a hit does not reorder the list.
    if (sprites_.size() >= kSprites) sprites_.erase(sprites_.begin());
    sprites_.push_back({ink, scale, angle, image});
    return image;
}

void paintGlyphs(QPainter& painter, const ShapedText::Glyphs& glyphs, QPointF topLeft, const TextInk& ink) {
    if (ink.haloWidth > 0 && (ink.haloArgb >> 24) != 0) {
        // The stroke is centred on the outline, so only half its width lies outside the glyph: a
        // halo of 3 needs a pen of 6.
        const QPen pen(QColor::fromRgba(ink.haloArgb), 2 * ink.haloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyphs.outline().translated(topLeft), pen);
    }
    if ((ink.argb >> 24) == 0) return;
    painter.setPen(QColor::fromRgba(ink.argb));
    for (const QGlyphRun& run : glyphs.runs) painter.drawGlyphRun(topLeft, run);
    painter.setPen(Qt::NoPen);
}

void paintShapedText(QPainter& painter, const ShapedText& text, QPointF centre, double angle, const TextInk& ink,
                     double stretch) {
    const QTransform world = painter.worldTransform();
    const double scale = evenScale(world);
    if (scale > 0) {
        const bool stretched = stretch > 0 && std::abs(stretch - 1) > 1e-9;
        // Angles snap to the step so that the cache's exact comparison can match: 10.1 becomes 10.
        // A painter scale of 3 with stretch 1.5 asks for the sprite of scale 2.
        const QImage sprite =
            text.glyphs().sprite(ink, stretched ? scale / stretch : scale, std::round(angle / kAngleStep) * kAngleStep);
        const QPointF device = world.map(centre);
        if (stretched) {
            const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.setWorldTransform(QTransform::fromTranslate(device.x(), device.y()).scale(stretch, stretch));
            painter.drawImage(QPointF(-sprite.width() / 2.0, -sprite.height() / 2.0), sprite);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        } else {
            painter.setWorldTransform(QTransform());
            // Sprite sizes are even, so these integer halves are exact and the corner stays on a
            // whole pixel.
            painter.drawImage(
                QPointF(std::round(device.x()) - sprite.width() / 2, std::round(device.y()) - sprite.height() / 2),
                sprite);
        }
        painter.setWorldTransform(world);
        return;
    }
    // Locked only on this path, because sprite() takes the same non-recursive mutex itself.
    std::lock_guard engine(textEngineMutex());
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    paintGlyphs(painter, text.glyphs(), QPointF(-text.width() / 2, -text.height() / 2), ink);
    painter.restore();
}

}  // namespace vqmap

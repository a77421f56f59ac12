#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <mutex>

#include "vqmap/platform/display/TextShaper.hpp"

class QPainter;

namespace vqmap {

// The colours of a drawn text (0xAARRGGBB) and its halo's width in pixels round each glyph.
struct TextInk {
    std::uint32_t argb = 0xFF000000;
    std::uint32_t haloArgb = 0;
    double haloWidth = 0;
    friend bool operator==(const TextInk&, const TextInk&) = default;
};

// Platform-internal: what a ShapedText holds. Run positions are relative to the text box's top-left.
struct ShapedText::Glyphs {
    static constexpr std::size_t kSprites = 4;  // kept per text: one per ink, scale and angle drawn

    QList<QGlyphRun> runs;
    double width = 0;
    double height = 0;
    std::size_t lines = 0;
    std::size_t missing = 0;
    std::vector<std::string> families;

    // Every glyph's outline, for the halo; built once, on first use.
    const QPainterPath& outline() const;
    // The text with its halo at device scale (pixels per text pixel), turned by angle degrees
    // about the box centre, which is the image's centre. Made on first use for each ink, scale and
    // angle, then copied as it is: stroking the halo and turning glyphs cost far more than a copy.
    QImage sprite(const TextInk& ink, double scale, double angle) const;

private:
    struct Sprite {
        TextInk ink;
        double scale, angle;
        QImage image;
    };
    mutable std::once_flag outlineOnce_;
    mutable QPainterPath outline_;
    mutable std::mutex spritesMutex_;
    mutable std::vector<Sprite> sprites_;
};

// Held while Qt's text engine lays out or draws glyphs: glyph runs keep the font engine of the
// thread that shaped them, and font engines are not safe to use from two threads at once. Copying
// a finished sprite needs no lock.
std::mutex& textEngineMutex();

// Sprites made so far, all threads: for tests, which check that a zoom's frames make none.
std::uint64_t spritesMade();

// Draws the halo (under the glyphs) and the glyphs with the box's top-left at topLeft, in the
// painter's coordinates as they are.
// The caller holds textEngineMutex().
void paintGlyphs(QPainter& painter, const ShapedText::Glyphs& glyphs, QPointF topLeft, const TextInk& ink);
// Draws the text with its box centre at centre (painter coordinates), turned by angle degrees
// clockwise: from a sprite put on whole device pixels when the painter only moves and scales
// evenly (the text stays sharp), else glyph by glyph through the painter's transform. stretch > 1
// or < 1: the painter's scale holds a passing stretch (a zoom under way), so the sprite of the
// scale without it is drawn stretched and filtered, rather than a new sprite made every frame.
void paintShapedText(QPainter& painter, const ShapedText& text, QPointF centre, double angle, const TextInk& ink,
                     double stretch = 1);

}  // namespace vqmap

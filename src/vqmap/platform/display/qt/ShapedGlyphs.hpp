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

// Platform-internal: what a ShapedText holds. Run positions are relative to the text box's top-left.
struct ShapedText::Glyphs {
    QList<QGlyphRun> runs;
    double width = 0;
    double height = 0;
    std::size_t lines = 0;
    std::size_t missing = 0;
    std::vector<std::string> families;

    // Every glyph's outline, for the halo; built once, on first use.
    const QPainterPath& outline() const;
    // The text drawn with its halo at device scale (pixels per text pixel), margin pixels round
    // the box: made on first use for each look and scale, then drawn as it is (stroking the halo
    // again every frame costs far more than copying an image).
    QImage sprite(std::uint32_t argb, std::uint32_t haloArgb, double haloWidth, double scale, int margin) const;

private:
    struct Sprite {
        std::uint32_t argb, haloArgb;
        double haloWidth, scale;
        QImage image;
    };
    mutable std::once_flag outlineOnce_;
    mutable QPainterPath outline_;
    mutable std::mutex spritesMutex_;
    mutable std::vector<Sprite> sprites_;  // a few: one per look and scale the text was drawn in
};

// Draws the text with its box's top-left at topLeft (painter coordinates): the halo (a stroke of
// twice haloWidth pixels round the glyph outlines, under the glyphs) first, then the glyphs.
void paintShapedText(QPainter& painter, const ShapedText& text, QPointF topLeft, std::uint32_t argb,
                     std::uint32_t haloArgb, double haloWidth);

}  // namespace vqmap

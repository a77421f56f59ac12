/*
 * Draws paths, strokes and a circle on small canvases and probes single pixels of the finished
 * image, picking points that would change colour if a rule broke. Coordinates go through the
 * canvas's scale and offset, while stroke widths and clips are in pixels. Each test draws first
 * and calls finish() once for the image it probes; after that the canvas is spent.
 */
#include <gtest/gtest.h>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/VectorPath.hpp"

namespace vqmap {

namespace {

// Corners run clockwise on screen, or counter-clockwise when reversed. Under the non-zero rule a
// reversed square inside a plain one cancels its winding (1 - 1 = 0) and so leaves a hole.
VectorPath square(float x, float y, float side, bool reverse = false) {
    VectorPath path;
    path.moveTo(x, y);
    if (reverse) {
        path.lineTo(x, y + side);
        path.lineTo(x + side, y + side);
        path.lineTo(x + side, y);
    } else {
        path.lineTo(x + side, y);
        path.lineTo(x + side, y + side);
        path.lineTo(x, y + side);
    }
    path.close();
    return path;
}

}  // namespace

TEST(RasterCanvas, FillsRingsWithHolesThroughItsTransform) {
    RasterCanvas canvas(40, 40);
    // The hole, 16 to 48 in tile units, lands on pixels 10 to 26, so the probe at (18, 18) is at
    // its centre.
    canvas.setTransform(0.5, 2, 2);  // tile units 0..64 onto pixels 2..34
    VectorPath ring = square(0, 0, 64);
    VectorPath hole = square(16, 16, 32, true);  // wound against the ring
    ring.moveTo(hole.getCoords()[0], hole.getCoords()[1]);
    // Coordinates are x, y pairs in one flat array; point 0 already went into the moveTo that
    // starts the second ring.
    for (std::size_t i = 1; i < hole.getPointCount(); ++i)
        ring.lineTo(hole.getCoords()[2 * i], hole.getCoords()[2 * i + 1]);
    ring.close();
    canvas.fill(ring, 0xFFFF0000);
    std::shared_ptr<BitmapData> image = canvas.finish();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixel32(5, 5), 0xFFFF0000u) << "inside the ring";
    EXPECT_EQ(image->getPixel32(18, 18), 0u) << "inside the hole (non-zero winding)";
    EXPECT_EQ(image->getPixel32(1, 1), 0u) << "outside, before the offset";
    EXPECT_EQ(image->getPixel32(36, 36), 0u) << "outside, past the scaled ring";
    EXPECT_EQ(canvas.finish(), nullptr) << "a spent canvas hands over nothing";
}

TEST(RasterCanvas, StrokesKeepTheirPixelWidthWhateverTheScaleAndHonourTheClip) {
    RasterCanvas canvas(40, 40);
    canvas.setTransform(10, 0, 0);
    VectorPath line;
    line.moveTo(0, 2);
    line.lineTo(4, 2);  // pixels 0..40 at y = 20
    StrokeStyle style;
    style.width = 4;
    style.argb = 0xFF0000FF;
    canvas.setClip(0, 0, 30, 40);
    canvas.stroke(line, style);
    canvas.setClip(0, 0, -1, -1);
    // The centre scales to (10, 10) but the radius stays 3 pixels: scaled to 30, the circle would
    // paint over the blue probe at (15, 19).
    canvas.circle(1, 1, 3, 0xFF00FF00);
    std::shared_ptr<BitmapData> image = canvas.finish();
    EXPECT_EQ(image->getPixel32(15, 19), 0xFF0000FFu);
    EXPECT_EQ(image->getPixel32(15, 23), 0u) << "4 pixels wide, not 40";
    EXPECT_EQ(image->getPixel32(35, 20), 0u) << "clipped";
    EXPECT_EQ(image->getPixel32(10, 10), 0xFF00FF00u) << "the circle's centre, through the transform";
}

// The canvas keeps the last pen and brush it made: paths of changing styles, one ring or several,
// each come out in their own.
TEST(RasterCanvas, PathsInTurnTakeEachTheirOwnStyle) {
    RasterCanvas canvas(60, 20);
    VectorPath two = square(20, 2, 6);
    const VectorPath second = square(30, 2, 6);
    two.moveTo(second.getCoords()[0], second.getCoords()[1]);
    for (std::size_t i = 1; i < second.getPointCount(); ++i)
        two.lineTo(second.getCoords()[2 * i], second.getCoords()[2 * i + 1]);
    two.close();
    canvas.fill(square(2, 2, 6), 0xFFFF0000);
    canvas.fill(square(12, 2, 6), 0xFF0000FF);
    canvas.fill(two, 0xFF00FF00, true);
    // Red again after blue and green, so a brush kept from the fill before would show.
    canvas.fill(square(42, 2, 6), 0xFFFF0000);
    // The colour is left at its default, which the probe at (10, 13) expects to be opaque black.
    StrokeStyle wide;
    wide.width = 4;
    StrokeStyle thin;
    thin.argb = 0xFFFFFF00;
    VectorPath line;
    line.moveTo(0, 15);
    line.lineTo(30, 15);
    canvas.stroke(line, wide);
    // Without this the yellow stroke would also run over the black one.
    line.clear();
    line.moveTo(30, 15.5f);  // on pixel row 15's centre: one full pixel
    line.lineTo(60, 15.5f);
    canvas.stroke(line, thin);
    canvas.fill(square(52, 2, 6), 0xFF0000FF);
    const std::shared_ptr<BitmapData> image = canvas.finish();
    // At width 4 the black line covers rows 13 to 16. The clear probe at (45, 13) shows that this
    // width did not carry over to the thin line.
    const struct {
        int x, y;
        std::uint32_t argb;
    } probes[] = {{5, 5, 0xFFFF0000},  {15, 5, 0xFF0000FF}, {23, 5, 0xFF00FF00},  {33, 5, 0xFF00FF00},
                  {45, 5, 0xFFFF0000}, {55, 5, 0xFF0000FF}, {10, 13, 0xFF000000}, {45, 13, 0}};
    for (const auto& p : probes) EXPECT_EQ(image->getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;
    EXPECT_EQ(image->getPixel32(45, 15) >> 24, 0xFFu) << "the thin line, in its own colour";
    EXPECT_EQ(image->getPixel32(45, 15) & 0xFFFFFF, 0xFFFF00u);
}

}  // namespace vqmap

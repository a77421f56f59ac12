/*
 * Composes bitmaps off screen: a picture with a slanted shadow behind it, and a mark tiled across
 * a target. Both build temporary display nodes and rasterise them with draw. The shadow goes into
 * a new bitmap, while the watermark changes the target in place and returns that same target.
 */
#include "vqmap/datas/DrawingUtils.hpp"

#include <algorithm>
#include <numbers>

#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

namespace {

constexpr uint32_t kTransparent = 0x00000000;

}  // namespace

std::shared_ptr<BitmapData> DrawingUtils::dropShadow(const std::shared_ptr<BitmapData>& image) {
    if (!image) return nullptr;
    const int width = image->getWidth();
    const int height = image->getHeight();
    // width + height / 2, rounded up for an odd height.
    auto result = std::make_shared<BitmapData>(width + (height + 1) / 2, height, true, kTransparent);
    DisplayNode both;
    // Added first so that the picture is painted over its shadow.
    both.addChild(createShadow(image));
    both.addChild(std::make_shared<Bitmap>(image));
    result->draw(both);
    return result;
}

std::shared_ptr<Bitmap> DrawingUtils::createShadow(const std::shared_ptr<BitmapData>& bitmap) {
    if (!bitmap) return nullptr;
    const int width = bitmap->getWidth();
    const int height = bitmap->getHeight();
    auto copy = std::make_shared<BitmapData>(width, height, true, kTransparent);
    copy->copyPixels(*bitmap, Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, 0);
    auto shadow = std::make_shared<Bitmap>(copy, true);
    const double half = 0.5 * height;
    // Halves the height and leans the top to the right. At height 100 the bottom row stays at y
    // 100 with x unchanged, while the top edge lands at y 50, shifted right by 50; hence the extra
    // half height in dropShadow's width.
    shadow->setMatrix(Matrix(1, 0, -0.5, 0.5, half, half));
    // Zero colour multipliers turn every pixel black, and 0.5 halves its alpha, so the shadow
    // keeps the picture's outline.
    shadow->setColorTransform(ColorTransform(0, 0, 0, 0.5));
    return shadow;
}

BitmapData& DrawingUtils::addWatermark(BitmapData& target, const BitmapData& mark, int gap, double shift, double scale,
                                       double degrees, double alpha) {
    degrees = std::min(degrees, 360.0);
    alpha = std::clamp(alpha, 0.0, 1.0);
    // The gap lies right of and below the mark: a mark 100 wide with gap 20 repeats every 120
    // pixels before scaling. A negative gap that uses up the mark leaves the target unchanged.
    const int cellWidth = mark.getWidth() + gap;
    const int cellHeight = mark.getHeight() + gap;
    if (cellWidth <= 0 || cellHeight <= 0) return target;

    auto tile = std::make_shared<BitmapData>(cellWidth, cellHeight, true, kTransparent);
    tile->copyPixels(mark, Rect{0, 0, static_cast<double>(mark.getWidth()), static_cast<double>(mark.getHeight())}, 0,
                     0);
    Matrix layout;
    // The order matters: translating after the rotation or scaling would put the tiles elsewhere.
    layout.translate(shift, shift);
    layout.rotate(degrees / 180 * std::numbers::pi);
    layout.scale(scale, scale);

    DisplayNode cover;
    Graphics& pen = cover.graphics();
    pen.beginBitmapFill(tile, layout, true, true);
    pen.drawRect(0, 0, target.getWidth(), target.getHeight());
    pen.endFill();
    // Multiplies the alpha the mark already has, leaving its colours alone.
    const ColorTransform opacity(1, 1, 1, alpha);
    target.draw(cover, nullptr, &opacity);
    return target;
}

}  // namespace vqmap

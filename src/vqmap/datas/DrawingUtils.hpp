#pragma once

#include <memory>

namespace vqmap {

class Bitmap;
class BitmapData;

// Image operations of symbols and drawing layers: drop shadows under icons and repeated marks.
class DrawingUtils {
public:
    DrawingUtils() = delete;

    // A new transparent image with the image drawn over its shadow (createShadow). Size: the
    // image's width plus half its height, by its height; the shadow lies in the lower half and
    // slants to the right. Half an odd height is rounded up, so the slanted top corner of the
    // shadow is never cut off (the extra column stays transparent). Null for a null image.
    static std::shared_ptr<BitmapData> dropShadow(const std::shared_ptr<BitmapData>& image);

    // A node showing a copy of the image squashed to half height and skewed by 0.5 into the
    // lower half (matrix a 1, b 0, c -0.5, d 0.5, tx = ty = height / 2), black at half the
    // image's opacity, smoothed. Null for a null image.
    static std::shared_ptr<Bitmap> createShadow(const std::shared_ptr<BitmapData>& bitmap);

    // Covers the target with the mark repeated on a grid of (mark size + gap) pixels, laid out by
    // translate (shift, shift), then rotate (degrees, at most 360), then scale, drawn at alpha
    // (clamped to 0..1) over what is there. Returns the target. A grid cell of no area (a gap
    // that cancels the mark's size) leaves the target as it was.
    static BitmapData& addWatermark(BitmapData& target, const BitmapData& mark, int gap = 0, double shift = 0,
                                    double scale = 1, double degrees = 0, double alpha = 1);
};

}  // namespace vqmap

/*
 * Fills, copies and reads back pixels of small bitmaps to pin down clipping, alpha handling and
 * the version counter. Areas outside either bitmap are dropped without an error, and changes made
 * between lock and unlock show up as one step of the version.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

TEST(BitmapData, FillsAndCopiesWholePixelsClippedToBothBitmaps) {
    BitmapData bitmap(10, 10, true, 0x00000000);
    bitmap.fillRect(Rect{8, 8, 5, 5}, 0x80FF0000);                        // reaches past the edge
    EXPECT_TRUE(test::nearColour(bitmap.getPixel32(9, 9), 0x80FF0000u));  // stored premultiplied
    EXPECT_EQ(bitmap.getPixel32(7, 9), 0u);
    EXPECT_EQ(bitmap.getPixel32(10, 10), 0u) << "outside reads 0";

    BitmapData source(4, 4, false, 0xFF00FF00);
    source.setPixel32(0, 0, 0xFF0000FF);
    // Source pixel (1, 1) lands on (0, 0) and (3, 3) on (2, 2), so the copy ends before (3, 3) of
    // the target.
    bitmap.copyPixels(source, Rect{0, 0, 4, 4}, -1, -1);  // the top-left source pixel falls off
    EXPECT_EQ(bitmap.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(bitmap.getPixel32(3, 3), 0u);
    bitmap.copyPixels(source, Rect{0, 0, 1, 1}, 5, 5);
    EXPECT_EQ(bitmap.getPixel32(5, 5), 0xFF0000FFu);
}

TEST(BitmapData, HugeOrNaNRectanglesAndFarDestinationsChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BitmapData bitmap(4, 4, true, 0x00000000);
    const BitmapData source(4, 4, false, 0xFF00FF00);
    bitmap.fillRect(Rect{nan, 0, 2, 2}, 0xFFFF0000);
    bitmap.copyPixels(source, Rect{0, nan, 2, 2}, 0, 0);
    // The destination is the largest 32-bit int, so adding the width to it as an int would
    // overflow.
    bitmap.copyPixels(source, Rect{0, 0, 4, 4}, 2147483647, 2147483647);
    // This rectangle's right and bottom edges come to -1e300 + 1e300 = 0, so it shares no pixel
    // with the source. The fill below is twice as wide and does reach across.
    bitmap.copyPixels(source, Rect{-1e300, -1e300, 1e300, 1e300}, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bitmap.getPixel32(i, i), 0u) << i;
    bitmap.fillRect(Rect{-1e300, -1e300, 2e300, 2e300}, 0xFFFF0000);  // covers the whole bitmap
    EXPECT_EQ(bitmap.getPixel32(3, 3), 0xFFFF0000u);
}

TEST(BitmapData, OpaqueBitmapsIgnoreAlphaAndLockedChangesCountOnce) {
    BitmapData opaque(2, 2, false, 0x00123456);
    EXPECT_FALSE(opaque.isTransparent());
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);

    // The version is compared with its earlier value, since the changes made before this point may
    // have counted too.
    const uint64_t before = opaque.getVersion();
    opaque.lock();
    opaque.setPixel32(0, 0, 0xFF000000);
    opaque.fillRect(Rect{0, 0, 1, 1}, 0xFFFFFFFF);
    EXPECT_EQ(opaque.getVersion(), before);
    opaque.unlock();
    EXPECT_EQ(opaque.getVersion(), before + 1);
    opaque.unlock();  // unbalanced: ignored
    EXPECT_FALSE(opaque.isLocked());
}

}  // namespace vqmap

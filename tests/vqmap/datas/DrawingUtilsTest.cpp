/*
 * Draws plain one-coloured bitmaps through the drop shadow and the watermark and probes single
 * pixels of the result. The shadow comes back as a new, wider bitmap with the icon on top, while
 * the watermark is drawn into the target it is given. Probes lie well inside or outside the
 * expected shapes and are compared with a small tolerance, so they do not depend on how edges are
 * smoothed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/datas/DrawingUtils.hpp"
#include "vqmap/platform/display/BitmapData.hpp"

namespace vqmap {
namespace {

using test::nearColour;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kShadow = 0x80000000;  // black at half the icon's opacity
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The new width is the old one plus half the height: 20 + 15 = 35 for height 30, 20 + 15.5 rounded
// up to 36 for height 31, and 1 + 0.5 rounded up to 2 for one pixel.
TEST(DrawingUtilsTest, DropShadowWidensByHalfTheHeightRoundingAnOddHalfUp) {
    struct Row {
        const char* name;
        int width, height, wantWidth;
    } rows[] = {{"even height", 20, 30, 35}, {"odd height", 20, 31, 36}, {"one pixel", 1, 1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto shadowed = DrawingUtils::dropShadow(std::make_shared<BitmapData>(row.width, row.height, true, kRed));
        ASSERT_NE(shadowed, nullptr);
        EXPECT_EQ(shadowed->getWidth(), row.wantWidth);
        EXPECT_EQ(shadowed->getHeight(), row.height);
        EXPECT_TRUE(shadowed->isTransparent());
    }
    EXPECT_EQ(DrawingUtils::dropShadow(nullptr), nullptr);
}

TEST(DrawingUtilsTest, DropShadowLiesInTheLowerHalfSlantingRightUnderTheIcon) {
    // The shadow maps icon pixel (x, y) to (x - y/2 + 15, y/2 + 15) for a 30-pixel icon.
    const auto shadowed = DrawingUtils::dropShadow(std::make_shared<BitmapData>(20, 30, true, kRed));
    // Traced back through the mapping, (25, 16) comes from icon pixel (11, 2) and (22, 24) from
    // (16, 18), both inside the 20 pixels of width. (28, 24) would come from (22, 18), which is
    // outside, so it stays clear.
    struct Probe {
        const char* name;
        int x, y;
        uint32_t want;
    } probes[] = {
        {"icon drawn over its shadow", 5, 5, kRed},
        {"icon over the shadow's area", 10, 25, kRed},
        {"upper half beside the icon is clear", 25, 5, kClear},
        {"shadow near its top, shifted right", 25, 16, kShadow},
        {"shadow lower down, less shifted", 22, 24, kShadow},
        {"right of the shadow's slant", 28, 24, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(nearColour(shadowed->getPixel32(p.x, p.y), p.want, 3)) << p.name;
}

TEST(DrawingUtilsTest, WatermarkRepeatsTheMarkOnItsGridUnderTheLayout) {
    // A 4 x 4 black mark with gap 4 repeats every 8 pixels over white.
    struct Probe {
        int x, y;
        uint32_t want;
    };
    struct Row {
        const char* name;
        double shift, scale, degrees, alpha;
        std::vector<Probe> probes;
    };
    // Mark and gap make a cell of 8 pixels, so (9, 2) repeats (1, 2) and (33, 33) repeats (1, 1).
    // A scale of 2 doubles the gap as well: the mark covers 0..7 and the next begins at 16. The
    // angle 450 is capped to 360, which looks upright; wrapped round to 90, it would leave (1, 1)
    // white.
    const std::vector<Row> rows = {
        {"plain grid", 0, 1, 0, 1, {{1, 1, kBlack}, {5, 1, kWhite}, {5, 5, kWhite}, {9, 2, kBlack}, {33, 33, kBlack}}},
        {"shifted", 2, 1, 0, 1, {{1, 1, kWhite}, {3, 3, kBlack}, {6, 6, kWhite}}},
        {"scaled", 0, 2, 0, 1, {{6, 6, kBlack}, {10, 10, kWhite}, {17, 1, kBlack}}},
        // Clockwise on screen: target (5, 1) shows mark pixel (1, 3).
        {"rotated 90 degrees", 0, 1, 90, 1, {{1, 1, kWhite}, {5, 1, kBlack}}},
        {"rotation capped at 360", 0, 1, 450, 1, {{1, 1, kBlack}, {5, 1, kWhite}}},
        {"half alpha", 0, 1, 0, 0.5, {{1, 1, 0xFF808080}, {5, 5, kWhite}}},
        {"alpha clamped to 1", 0, 1, 0, 3, {{1, 1, kBlack}}},
    };
    const BitmapData mark(4, 4, true, kBlack);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new target for each row, because the marks are drawn into it and would pile up.
        BitmapData target(40, 40, false, kWhite);
        BitmapData& result = DrawingUtils::addWatermark(target, mark, 4, row.shift, row.scale, row.degrees, row.alpha);
        EXPECT_EQ(&result, &target);
        for (const Probe& p : row.probes)
            EXPECT_TRUE(nearColour(target.getPixel32(p.x, p.y), p.want, 3)) << "at " << p.x << "," << p.y;
    }
}

TEST(DrawingUtilsTest, WatermarkWithACellOfNoAreaLeavesTheTarget) {
    BitmapData target(8, 8, false, kWhite);
    // Size 4 and gap -4 make a cell of 4 - 4 = 0 pixels, which cannot be repeated; the call
    // returns with nothing drawn.
    DrawingUtils::addWatermark(target, BitmapData(4, 4, true, kBlack), -4);
    EXPECT_EQ(target.getPixel32(1, 1), kWhite);
}

}  // namespace
}  // namespace vqmap

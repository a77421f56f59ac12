/*
 * Checks a map view whose centre, level and screen size determine its resolutions, tile window,
 * viewport and zoom pivots. The tests set that state with setCenter and setScreen, or shift it
 * with doMove and doZoom, and then read the derived values. Three coordinate systems meet here:
 * map metres with y northwards, pixels counted from the screen's centre with y southwards, and
 * paper units counted in tiles from the top-left corner of the tiling. Tile level and paper units
 * also depend on the process-wide zoom offset, so a test whose numbers rest on it sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

// The two constants belong together: 256 pixels at kMaxRes metres each are 40075016.6784 m,
// exactly twice kEdge, so one tile covers the whole square at level 0. Changing one without the
// other breaks the column counts and the corner checks.
constexpr double kEdge = 20037508.3392;
constexpr double kMaxRes = 156543.0339;

// Google tiling with the whole level ladder open (the preset starts at level 4).
Settings fullLadder(double minLevel = 0, double maxLevel = 18) {
    return Settings(0x99B3CC, 256, 2, "EPSG:900913", minLevel, maxLevel, -kEdge, -kEdge, kEdge, kEdge, kMaxRes);
}

// Restores the process-wide zoom offset whatever a test sets.
class SpaceTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GlobalParams::zoomOffset; }
    void TearDown() override { GlobalParams::zoomOffset = saved_; }

private:
    // The offset found before the test. GoogleTest calls TearDown after a failed ASSERT too, so a
    // test that stops early still hands the old value on to the next one.
    double saved_ = 0;
};

TEST_F(SpaceTest, StartsAtTheMiddleOfTheBoundsAtTheLowestLevelWithNoScreen) {
    GlobalParams::zoomOffset = 0;
    const Space space(Settings::googleSettings());
    EXPECT_EQ(space.getCenterX(), 0);
    EXPECT_EQ(space.getCenterY(), 0);
    EXPECT_EQ(space.getCurrentLevel(), 4);
    EXPECT_EQ(space.getSpanX(), 0);
    EXPECT_EQ(space.getSpanY(), 0);
    // A window of no pixels still spans one cell, because the span is the number of tiles needed
    // for the screen, rounded up, plus one: 0 + 1.
    EXPECT_EQ(space.getSpanM(), 1);
    EXPECT_EQ(space.getSpanN(), 1);
    EXPECT_EQ(space.getSrsCode(), "EPSG:900913");
    EXPECT_EQ(space.getSrsUnit(), std::optional<std::string>("m"));
    // Level 4: 16 tiles across the world, centre at paper (8, 8).
    EXPECT_EQ(space.getCurrentMaxM(), 15);
    EXPECT_NEAR(space.getCenterM(), 8, 1e-9);
    EXPECT_NEAR(space.getCenterN(), 8, 1e-9);
}

TEST_F(SpaceTest, ResolutionLadderOfTheGoogleTiling) {
    GlobalParams::zoomOffset = 0;
    struct Row {
        double level;
        std::int32_t lastColumn;
        double pixelResolution;
    };
    // Each level doubles the columns and halves the metres per pixel. Level 12 has 2^12 = 4096
    // columns, so the last one is 4095 and a pixel covers kMaxRes / 4096, about 38.2 m.
    const Row rows[] = {
        {0, 0, kMaxRes},
        {12, 4095, kMaxRes / 4096},
        {16, 65535, kMaxRes / 65536},
    };
    Space space(fullLadder());
    for (const Row& row : rows) {
        space.setCenter(Coord{}, row.level);
        EXPECT_EQ(space.getCurrentMaxM(), row.lastColumn) << row.level;
        EXPECT_EQ(space.getCurrentMaxN(), row.lastColumn) << row.level;
        EXPECT_DOUBLE_EQ(space.getCurrentPixelResolution(), row.pixelResolution) << row.level;
        EXPECT_DOUBLE_EQ(space.getCurrentPixelScale(), 1 / row.pixelResolution) << row.level;
        // One tile spans the world width at level 0 and halves with every level.
        EXPECT_NEAR(space.getCurrentPaperResolution(), 2 * kEdge / std::pow(2, row.level), 1e-6) << row.level;
    }
    const auto ladder = space.getResolutionForLevels();
    // Levels 0 to 18 with both ends included make 19 entries, coarsest first; the last is kMaxRes
    // / 2^18.
    ASSERT_EQ(ladder.size(), 19u);
    EXPECT_EQ(ladder.front(), kMaxRes);
    EXPECT_DOUBLE_EQ(ladder.back(), kMaxRes / 262144);
}

// Columns and rows are 32-bit integers: at level 31 the tiling has 2^31 columns, whose count no
// longer fits, and the last column still comes out as 2^31 - 1 through 32-bit wrapping.
TEST_F(SpaceTest, DeepestLevelsWrapTheirCellNumbersInThirtyTwoBits) {
    GlobalParams::zoomOffset = 0;
    Space space(fullLadder(0, 40));
    // With a resolution of about 0.000073 m at level 31, a centre 1 mm inside the edge is some 14
    // pixels from it. Half the 480 pixel screen therefore hangs over the edge, while the window's
    // first column is still one of the last in the tiling.
    space.setScreen(480, 800);
    // At the bottom-right corner the window's ends pass 2^31 - 1 as well (and wrap).
    space.setCenter(Coord{kEdge - 1e-3, -kEdge + 1e-3}, 31);
    EXPECT_EQ(space.getCurrentMaxM(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(space.getCurrentMaxN(), std::numeric_limits<std::int32_t>::max());
    EXPECT_GT(space.getMinM(), std::numeric_limits<std::int32_t>::max() - space.getSpanM());
    space.setCenter(Coord{}, 32);
    EXPECT_EQ(space.getCurrentMaxM(), -1) << "2^32 columns wrap to none";
}

TEST_F(SpaceTest, LevelIsClampedIntoTheRange) {
    struct Row {
        const char* name;
        double requested;
        double expected;
    };
    const Row rows[] = {
        {"above the maximum", 20, 16},
        {"below the minimum", 3, 4},
        {"inside", 9.25, 9.25},
        {"NaN counts as below", std::numeric_limits<double>::quiet_NaN(), 4},
    };
    Space space(fullLadder(4, 16));
    for (const Row& row : rows) {
        space.setCenter(Coord{}, row.requested);
        EXPECT_EQ(space.getCurrentLevel(), row.expected) << row.name;
    }
}

TEST_F(SpaceTest, TileLevelAndScaleFollowTheZoomOffset) {
    struct Row {
        double offset;
        double level;
        std::int32_t tileLevel;
        double tileScale;
    };
    // The expected tile level is the level less the offset, rounded to the nearest whole number
    // with halves going up: 15.6 - 0.2 = 15.4 gives 15, 15.8 - 0.2 = 15.6 gives 16. The scale
    // makes up the difference to the true level, 2^(15.6 - 15) = 2^0.6, so tiles are drawn
    // enlarged or reduced.
    const Row rows[] = {
        {0.2, 16, 16, 1},
        {0.2, 15.6, 15, std::pow(2, 0.6)},
        {0.2, 15.8, 16, std::pow(2, -0.2)},
        {0, 15.5, 16, std::pow(2, -0.5)},
        {0, 15.49, 15, std::pow(2, 0.49)},
    };
    Space space(fullLadder());
    for (const Row& row : rows) {
        // The offset changes before setCenter, so it is in force for everything derived from the
        // new level.
        GlobalParams::zoomOffset = row.offset;
        space.setCenter(Coord{}, row.level);
        EXPECT_EQ(space.getTileLevel(), row.tileLevel) << row.offset << " " << row.level;
        EXPECT_DOUBLE_EQ(space.getTileScale(), row.tileScale) << row.offset << " " << row.level;
        // Paper units belong to the tile level, pixels to the current level.
        EXPECT_DOUBLE_EQ(space.getCurrentPaperResolution(), kMaxRes / std::pow(2, row.tileLevel) * 256);
    }
}

TEST_F(SpaceTest, CellWindowSpansTheScreen) {
    struct Row {
        const char* name;
        double width, height, level, offset;
        std::int32_t spanM, spanN;
    };
    // The spans follow from ceil(screen / tile size on screen) + 1; the extra cell is for a screen
    // that starts inside a tile. 480 / 256 = 1.875 gives 2 + 1 = 3, while exactly 256 gives 1 + 1
    // = 2. At level 15.6 a tile is drawn 256 * 2^0.6, about 388 pixels, so 800 / 388 = 2.06 gives
    // 3 + 1 = 4.
    const Row rows[] = {
        {"phone at level 16", 480, 800, 16, 0.2, 3, 5}, {"exactly one tile", 256, 256, 16, 0, 2, 2},
        {"one pixel more", 257, 256, 16, 0, 3, 2},      {"tiles magnified by 2^0.6", 480, 800, 15.6, 0.2, 3, 4},
        {"tablet", 1080, 1920, 16, 0.2, 6, 9},
    };
    Space space(fullLadder());
    for (const Row& row : rows) {
        GlobalParams::zoomOffset = row.offset;
        space.setCenter(Coord{}, row.level);
        space.setScreen(row.width, row.height);
        EXPECT_EQ(space.getSpanM(), row.spanM) << row.name;
        EXPECT_EQ(space.getSpanN(), row.spanN) << row.name;
        // The ends differ by the full span, so the window's cells run from the minimum up to, but
        // not including, the maximum.
        EXPECT_EQ(space.getMaxM() - space.getMinM(), row.spanM) << row.name;
        EXPECT_EQ(space.getMaxN() - space.getMinN(), row.spanN) << row.name;
    }
}

TEST_F(SpaceTest, DoMoveShiftsTheCentreAndTheCellWindowOnly) {
    GlobalParams::zoomOffset = 0;
    Space space(fullLadder());
    space.setScreen(480, 800);
    space.setCenter(Coord{1000, 2000}, 16);
    // These values are read before the move because they change with the centre. With offset 0 at
    // level 16 the tile scale is 1, which is why 256 pixels are exactly one cell.
    const double r = space.getCurrentPixelResolution();
    const std::int32_t minM = space.getMinM();
    const std::int32_t minN = space.getMinN();
    const double centerM = space.getCenterM();

    space.doMove(256, 256);  // one tile east and one tile south
    EXPECT_DOUBLE_EQ(space.getCenterX(), 1000 + 256 * r);
    // Pixel y grows southwards and map y northwards, so a positive move lowers the map coordinate.
    EXPECT_DOUBLE_EQ(space.getCenterY(), 2000 - 256 * r);
    EXPECT_NEAR(space.getCenterM(), centerM + 1, 1e-9);
    EXPECT_EQ(space.getMinM(), minM + 1);
    EXPECT_EQ(space.getMinN(), minN + 1);
    EXPECT_EQ(space.getCurrentLevel(), 16);
    EXPECT_EQ(space.getSpanM(), 3);
}

TEST_F(SpaceTest, DoZoomKeepsTheMapPointUnderThePivot) {
    GlobalParams::zoomOffset = 0.2;
    struct Row {
        const char* name;
        double startLevel, delta, endLevel;
    };
    // Holding the pivot still means moving the centre. At level 12 the point 100 pixels east lies
    // 3822 m from the centre, at level 13 only 1911 m, so the centre must go 1911 m east. In the
    // clamped row the level stays at 18, so the centre must stay too: the shift has to come from
    // the level reached, not from the delta asked for.
    const Row rows[] = {
        {"in by one", 12, 1, 13},
        {"out by a fraction", 12, -0.3, 11.7},
        {"clamped at the maximum", 18, 1, 18},
    };
    const Point p{100, 50};
    for (const Row& row : rows) {
        Space space(fullLadder());
        space.setScreen(480, 800);
        space.setCenter(Coord{13532498, 2879921}, row.startLevel);
        // Taken before doZoom, since the same pixel converts through the new centre and level
        // afterwards.
        const Coord under = space.inversePixel(p.x, p.y);
        space.doZoom(p, row.delta);
        EXPECT_DOUBLE_EQ(space.getCurrentLevel(), row.endLevel) << row.name;
        const Coord after = space.inversePixel(p.x, p.y);
        EXPECT_NEAR(after.x, under.x, 1e-6) << row.name;
        EXPECT_NEAR(after.y, under.y, 1e-6) << row.name;
    }
}

// The two shifts cancel only because neither step is clamped: level 15 goes to 16 and back, well
// inside 0 to 18.
TEST_F(SpaceTest, DoZoomThereAndBackReturnsTheCentre) {
    GlobalParams::zoomOffset = 0.2;
    Space space(fullLadder());
    space.setScreen(480, 800);
    space.setCenter(Coord{13532498, 2879921}, 15);
    space.doZoom(Point{100, 50}, 1);
    space.doZoom(Point{100, 50}, -1);
    EXPECT_DOUBLE_EQ(space.getCurrentLevel(), 15);
    EXPECT_NEAR(space.getCenterX(), 13532498, 1e-6);
    EXPECT_NEAR(space.getCenterY(), 2879921, 1e-6);
}

TEST_F(SpaceTest, PixelAndPaperConversionsRoundTrip) {
    GlobalParams::zoomOffset = 0.2;
    Space space(fullLadder());
    space.setScreen(480, 800);
    // A fractional level with an offset puts the tile level at 15 and the scale at 2^0.6, so pixel
    // and paper units really differ here and a mix-up of the two would show.
    space.setCenter(Coord{13532498, 2879921}, 15.6);

    const Coord c = space.inversePixel(-120.5, 33);
    const Point p = space.forwardPixel(c.x, c.y);
    EXPECT_NEAR(p.x, -120.5, 1e-9);
    EXPECT_NEAR(p.y, 33, 1e-9);
    // Pixel y grows southwards.
    EXPECT_LT(c.y, space.getCenterY());

    const Point centre = space.forwardPaper(space.getCenterX(), space.getCenterY());
    EXPECT_EQ(centre.x, space.getCenterM());
    EXPECT_EQ(centre.y, space.getCenterN());
    // Paper (0, 0) is the north-west corner of the tiling: rows count downwards from the largest
    // y.
    const Coord corner = space.inversePaper(0, 0);
    EXPECT_NEAR(corner.x, -kEdge, 1e-6);
    EXPECT_NEAR(corner.y, kEdge, 1e-6);
}

TEST_F(SpaceTest, ViewportBoundaryAndScrollRect) {
    GlobalParams::zoomOffset = 0;
    Space space(fullLadder());
    space.setScreen(400, 200);
    space.setCenter(Coord{1000, -500}, 10);
    const double r = kMaxRes / 1024;

    const Extent view = space.getViewport();
    EXPECT_DOUBLE_EQ(view.minX, 1000 - 200 * r);
    EXPECT_DOUBLE_EQ(view.maxY, -500 + 100 * r);
    EXPECT_EQ(space.getExtent(), view);

    // The tiling bounds in pixels: the top edge sits above the centre, so minY is negative.
    const Extent boundary = space.getBoundary();
    // The boundary is relative to the centre, not to the corner of the world. Half the world is
    // 131072 pixels at level 10 and the centre lies 1000 m, or 6.5 pixels, east, so the left edge
    // is at about -131078.5.
    EXPECT_NEAR(boundary.minX, (-kEdge - 1000) / r, 1e-6);
    EXPECT_NEAR(boundary.minY, (-500 - kEdge) / r, 1e-6);
    EXPECT_NEAR(boundary.maxY, (-500 + kEdge) / r, 1e-6);
    EXPECT_LT(boundary.minY, 0);

    EXPECT_EQ(space.getScrollRect(), (Rect{-200, -100, 400, 200}));

    // The extent is asked for around another centre and at level 12, while the space itself stays
    // at level 10; only the screen size is shared.
    const Extent atLevel12 = space.getLevelExtent(0, 0, 12);
    EXPECT_DOUBLE_EQ(atLevel12.maxX, 200 * kMaxRes / 4096);
    EXPECT_DOUBLE_EQ(atLevel12.minY, -100 * kMaxRes / 4096);
}

TEST_F(SpaceTest, BestLevelFitsTheBoxToTheScreen) {
    GlobalParams::zoomOffset = 0;
    Space space(fullLadder(4, 18));
    space.setScreen(400, 200);
    space.setCenter(Coord{}, 10);
    const double r = space.getCurrentPixelResolution();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Extent box;
        double expected;
    };
    // The expected level is the current one plus log2 of the tighter of the two ratios of screen
    // to box: 400r / 800r = 1/2 gives 10 - 1 = 9. Results are clamped to 4 and 18, and a box with
    // NaN edges leaves the current level.
    const Row rows[] = {
        {"screen sized", Extent{0, 0, 400 * r, 200 * r}, 10},
        {"twice as wide", Extent{0, 0, 800 * r, 200 * r}, 9},
        {"twice as tall wins over as wide", Extent{0, 0, 400 * r, 400 * r}, 9},
        {"half as large", Extent{0, 0, 200 * r, 100 * r}, 11},
        {"zero width", Extent{5, 0, 5, 200 * r}, 10},
        {"tiny", Extent{0, 0, 1e-6, 1e-6}, 18},
        {"huge", Extent{-1e12, -1e12, 1e12, 1e12}, 4},
        {"NaN edges", Extent{nan, 0, 1, 1}, 10},
    };
    for (const Row& row : rows) EXPECT_NEAR(space.getBestLevel(row.box), row.expected, 1e-9) << row.name;
}

TEST_F(SpaceTest, ZoomCenterBringsThePointToTheCentre) {
    GlobalParams::zoomOffset = 0;
    Space space(fullLadder());
    space.setScreen(480, 800);
    space.setCenter(Coord{1000, 2000}, 12);
    const Point z = space.getZoomCenter(Point{10, 0}, 1);
    // The pivot that brings p to the centre is p * s / (s - 1) with s = 2^delta. For a delta of 1
    // that is 10 * 2 / 1 = 20: doubling distances around x = 20 carries the point at 10 to 0.
    EXPECT_DOUBLE_EQ(z.x, 20);
    EXPECT_DOUBLE_EQ(z.y, 0);

    const Point p{-40, 90};
    const Coord target = space.inversePixel(p.x, p.y);
    // The same delta must go to both calls, as the pivot is right for that one scale only. Here s
    // is about 2.83, so (-40, 90) gives a pivot near (-61.9, 139.2).
    space.doZoom(space.getZoomCenter(p, 1.5), 1.5);
    EXPECT_NEAR(space.getCenterX(), target.x, 1e-6);
    EXPECT_NEAR(space.getCenterY(), target.y, 1e-6);
}

TEST_F(SpaceTest, ScaleAndDeltaAreInverse) {
    const Space space(fullLadder());
    // A delta counts levels and a scale is a power of two: log2(4) = 2 and 2^-1 = 0.5.
    EXPECT_DOUBLE_EQ(space.scaleToDelta(4), 2);
    EXPECT_DOUBLE_EQ(space.deltaToScale(-1), 0.5);
    EXPECT_DOUBLE_EQ(space.scaleToDelta(space.deltaToScale(0.3)), 0.3);
}

}  // namespace
}  // namespace vqmap

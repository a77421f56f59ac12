/*
 * Checks how a tile cell derives its identifier from level, column and row, and its map corners
 * from a space. Identifier tests pass no space, which leaves the corners out of play; the corner
 * test sets up a real space with screen and centre before filling the cell. Cells are meant to be
 * refilled, so the last test looks at what a second call overwrites and what it keeps.
 */
#include <gtest/gtest.h>

#include "vqmap/space/Cell.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

TEST(CellTest, IdIsTheDecimalTextOfThePackedPosition) {
    struct Row {
        const char* name;
        std::int32_t level, m, n;
        const char* id;
    };
    const Row rows[] = {
        {"level 16, column 3, row 5", 16, 3, 5, "268447749"},  // 16 * 2^24 + 3 * 2^12 + 5
        {"origin", 0, 0, 0, "0"},
        {"Taipei 101 tile", 16, 54898, 28058, "493325722"},
        // 200 * 2^24 passes 2^31 and wraps negative, as 32-bit arithmetic does.
        {"wrapping level", 200, 0, 0, "-939524096"},
        // Beyond 4095 rows two cells share an identifier.
        {"row 4096 aliases the next column", 16, 0, 4096, "268439552"},
        {"next column", 16, 1, 0, "268439552"},
    };
    Cell cell;
    for (const Row& row : rows) {
        // The parts are added, not combined bitwise: for the Taipei tile 268435456 + 224862208 +
        // 28058 = 493325722, where column and row overlap in bit 0x2000 and an OR would lose it.
        cell.setValue(nullptr, row.m, row.n, row.level, 0, 0);
        EXPECT_EQ(cell.id, row.id) << row.name;
    }
}

TEST(CellTest, CornersComeFromTheSpacesPaperGrid) {
    // The offset is shared by the whole process, so it is held at 0 while the space is set up and
    // then put back for other tests.
    const double saved = GlobalParams::zoomOffset;
    GlobalParams::zoomOffset = 0;
    Space space(Settings::googleSettings());
    space.setScreen(480, 800);
    space.setCenter(Coord{13532498.2385, 2879921.3364}, 16);
    GlobalParams::zoomOffset = saved;

    Cell cell;
    cell.setValue(&space, 54898, 28058, 16, -36, -94);
    // Map units per whole tile, not per pixel: about 611.5 m at level 16.
    const double r = space.getCurrentPaperResolution();
    EXPECT_EQ(cell.m, 54898);
    EXPECT_EQ(cell.n, 28058);
    EXPECT_EQ(cell.level, 16);
    EXPECT_EQ(cell.px, -36);
    EXPECT_EQ(cell.py, -94);
    EXPECT_NEAR(cell.max.x - cell.min.x, r, 1e-6);
    EXPECT_NEAR(cell.max.y - cell.min.y, r, 1e-6);
    // Column m starts m tiles east of the bounds' left edge; row n ends n tiles below the top.
    EXPECT_NEAR(cell.min.x, -20037508.3392 + 54898 * r, 1e-6);
    // Rows count downwards from the top, so n fixes the upper edge, while m fixes the left one.
    EXPECT_NEAR(cell.max.y, 20037508.3392 - 28058 * r, 1e-6);
    // The tile of Taipei 101 holds the centre.
    EXPECT_LT(cell.min.x, space.getCenterX());
    EXPECT_GT(cell.max.x, space.getCenterX());
    EXPECT_LT(cell.min.y, space.getCenterY());
    EXPECT_GT(cell.max.y, space.getCenterY());
}

TEST(CellTest, ReuseOverwritesPositionAndKeepsCornersWithoutASpace) {
    Cell cell;
    cell.setValue(nullptr, 1, 2, 3, 4, 5);
    // Marker values: finding them again below proves that a call without a space leaves the
    // corners alone, even though the position has changed.
    cell.min = Coord{10, 20};
    cell.max = Coord{30, 40};
    cell.setValue(nullptr, 7, 8, 9, -1, -2);
    EXPECT_EQ(cell.id, std::to_string((9 << 24) + (7 << 12) + 8));
    EXPECT_EQ(cell.m, 7);
    EXPECT_EQ(cell.n, 8);
    EXPECT_EQ(cell.level, 9);
    EXPECT_EQ(cell.px, -1);
    EXPECT_EQ(cell.py, -2);
    EXPECT_EQ(cell.min, (Coord{10, 20}));
    EXPECT_EQ(cell.max, (Coord{30, 40}));
}

}  // namespace
}  // namespace vqmap

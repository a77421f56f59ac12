/*
 * Checks which level the map screen opens at when its tile folder names a centre, and how the zoom
 * buttons and scale bar follow the level. The level rule is tested alone through startLevelOf(),
 * then through a whole screen: openWithCenter() writes the metadata, the fixture's open() builds
 * the view, and locating and searching must come back to the same level. The control tests look
 * the widgets up on the map's canvas and run over both base maps.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "BaseMap.hpp"
#include "ScreenFixture.hpp"
#include "WidgetInput.hpp"
#include "vqmap/controls/ScaleBar.hpp"
#include "vqmap/controls/ZoomButtons.hpp"
#include "vqmap/layers/common/TileCenter.hpp"
#include "vqmap/maps/ControlManager.hpp"

namespace lorvane::test {
namespace {

// 121.5405, midway between the west and east edges; the pack's 121.6 below is far enough off to
// tell the two centres apart.
constexpr double kCentreX = (121.436 + 121.645) / 2;
constexpr double kNear = 1e-9;

// The map screen over a tile folder whose metadata.json names a centre level.
class MapViewStartTest : public ScreenFixture {
protected:
    // The text is longitude, latitude and level, and is on disk before open() builds the MapView
    // over tiles_.
    void openWithCenter(const std::string& center) {
        vqmap::test::TempFolder::writeText(tiles_ / vqmap::TileCenter::kFolderFile, "{\"center\": \"" + center + "\"}");
        open();
    }
};

TEST(MapViewStartLevel, ThePacksCentreLevelWhenBelowSixteenWithinTheCitysLevels) {
    struct Row {
        const char* name;
        std::optional<vqmap::TileCenter> centre;
        double expected;
    };
    const Row rows[] = {
        {"no centre", std::nullopt, 16},
        {"level 12", vqmap::TileCenter{121.5, 25, 12}, 12},
        {"level 13.4 rounds", vqmap::TileCenter{121.5, 25, 13.4}, 13},
        {"level 17 is above the start", vqmap::TileCenter{121.5, 25, 17}, 16},
        {"level 9 is below the city's levels", vqmap::TileCenter{121.5, 25, 9}, 12},
    };
    for (const Row& row : rows) EXPECT_EQ(MapView::startLevelOf(row.centre), row.expected) << row.name;
}

TEST_F(MapViewStartTest, StartsLocatesAndShowsResultsAtTheTilesLevelWithTheCityCentred) {
    openWithCenter("121.6,25.1,13");
    EXPECT_EQ(view_->startLevel(), 13);
    EXPECT_EQ(map().getCurrentLevel(), 13);
    EXPECT_NEAR(centre().x, kCentreX, kNear) << "the city's centre, not the pack's";

    // A fix away from the city's centre, then a pan to level 15: the click has to change both
    // centre and level to pass.
    geo_->report(121.5, 25.0);
    map().setCenter(121.60, 25.08, 15);
    view_->gpsBtn->click();
    EXPECT_EQ(map().getCurrentLevel(), 13);
    EXPECT_NEAR(centre().x, 121.5, kNear);

    view_->searchBar->setText("Neihu");
    pressEnter(view_->searchBar);
    EXPECT_NEAR(centre().x, 121.58809, kNear);
    EXPECT_EQ(map().getCurrentLevel(), 13);
    EXPECT_EQ(app_->hxmapCurrentLevel, 13);
}

// The controls hang on neither base map.
class MapViewControlsTest : public ScreenFixture, public ::testing::WithParamInterface<BaseMap> {
protected:
    BaseMap baseMap() const override { return GetParam(); }
};

TEST_P(MapViewControlsTest, TheScreenCarriesZoomButtonsAndAScaleBarBesideTheGpsButton) {
    open();
    vqmap::ZoomButtons* buttons = nullptr;
    vqmap::ScaleBar* bar = nullptr;
    const vqmap::DisplayNode& canvas = *map().getMap().getControlManager().getCanvas();
    for (std::size_t i = 0; i < canvas.numChildren(); ++i) {
        if (auto* b = dynamic_cast<vqmap::ZoomButtons*>(canvas.getChildAt(i))) buttons = b;
        if (auto* s = dynamic_cast<vqmap::ScaleBar*>(canvas.getChildAt(i))) bar = s;
    }
    // Stops here if either control is missing, since the lines below dereference both.
    ASSERT_TRUE(buttons && bar);
    EXPECT_FALSE(buttons->isZoomInEnabled()) << "level 16 is the top";
    EXPECT_GT(bar->getX(), 22 + 44) << "right of the GPS button (density 160)";
    EXPECT_EQ(bar->getMetres(), 200) << "100 pixels at level 16 over Taipei hold 216 m";
    const double width = bar->getBarWidth();

    buttons->zoomOut();
    // Fifty frames of 20 ms, one second of virtual time, for the zoom to reach level 15.
    for (int i = 0; i < 50; ++i) scheduler_.advance(20);
    EXPECT_EQ(map().getCurrentLevel(), 15);
    // At level 15 the same 100 pixels hold about 433 m, yet the length stays 200 m, so the bar
    // shrinks from about 92 pixels to 46.
    EXPECT_EQ(bar->getMetres(), 200);
    EXPECT_NEAR(bar->getBarWidth(), width / 2, 1e-3) << "the same length over half the pixels";
}

INSTANTIATE_TEST_SUITE_P(BaseMaps, MapViewControlsTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector),
                         baseMapName);

}  // namespace
}  // namespace lorvane::test

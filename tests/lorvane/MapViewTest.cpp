/*
 * Tests the map screen as a whole: its start, the position pin, the GPS button, searching, the
 * saved view, the layout and the banner. Each test calls open() from ScreenFixture, then acts
 * through the view's widgets or the fake location service and reads the result from the map, the
 * view or the shared app object. Timers run on virtual time, so a test moves the clock itself with
 * scheduler_.advance(), counting the 20 ms that open() has already used. Settings must be written
 * before open(), and a test that opens the screen again first resets the window and then the app.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <string>

#include "ScreenFixture.hpp"
#include "WidgetInput.hpp"
#include "lorvane/customs/Backdrop.hpp"
#include "lorvane/utils/SettingsUtils.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/device/AdExtension.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"
#include "vqmap/wrapper/FxMap.hpp"

namespace lorvane::test {
namespace {

constexpr double kCentreX = (121.436 + 121.645) / 2;
// 25.0385, midway between the south and north edges.
constexpr double kCentreY = (24.973 + 25.104) / 2;
constexpr double kNear = 1e-9;  // degrees, after the trip to map units and back

// Pins, locating, search and the pop-up work the same over either base map.
class MapViewTest : public ScreenFixture, public ::testing::WithParamInterface<BaseMap> {
protected:
    // open() asks this to decide whether the screen gets the vector pack.
    BaseMap baseMap() const override { return GetParam(); }
};

TEST_P(MapViewTest, StartsOnTheCityAtLevel16WithTheCitysLevels) {
    // Levels 3 and 19 lie outside the city's 12 to 16 on both sides, so the checks below would
    // show if the file's values won.
    folders_.writeSettings(AppFolders::settingsWith("<minLevel>3</minLevel><maxLevel>19</maxLevel>"));
    open();
    EXPECT_TRUE(app_->firstLoad);
    EXPECT_EQ(map().getMinLevel(), 12);  // the city's levels, not the file's
    EXPECT_EQ(map().getMaxLevel(), 16);
    EXPECT_EQ(map().getSrsCode(), "EPSG:900913");
    EXPECT_EQ(map().getCurrentLevel(), 16);
    EXPECT_NEAR(centre().x, kCentreX, kNear);
    EXPECT_NEAR(centre().y, kCentreY, kNear);
    EXPECT_EQ(vqmap::GlobalParams::zoomOffset, 0.2);
    EXPECT_TRUE(vqmap::GlobalParams::tileSmoothing);
    if (GetParam() == BaseMap::Raster) {
        // The base layer over the tile folder, with "osm"-style addressing of its parent.
        const auto layer = std::dynamic_pointer_cast<vqmap::OpenStreetLocalLayer>(map().getLayerById("OSML"));
        ASSERT_NE(layer, nullptr);
        vqmap::Cell cell;
        // Column 54876 and row 28048 at level 16; the path puts the level first, then the column,
        // then the row.
        cell.setValue(nullptr, 54876, 28048, 16, 0, 0);
        EXPECT_EQ(layer->getTileUrl(cell), (tiles_.path() / "16" / "54876" / "28048.png").string());
        // The fixture's tile folder is empty, and the screen says so instead of just staying
        // blank.
        EXPECT_EQ(view_->notice(), "No tiles in " + tiles_.str());
    } else {
        // The base layer over the pack, drawn with the installed style: the pack has tiles.
        const auto layer = std::dynamic_pointer_cast<vqmap::VectorMapLayer>(map().getLayerById("OSML"));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getSource().getProblem(), "");
        EXPECT_FALSE(layer->getStyle().layers.empty());
        EXPECT_EQ(view_->notice(), "");
    }
    EXPECT_EQ(MapEvents::_hxmap.lock(), view_->hxmap());
    EXPECT_EQ(geo_->interval, 500);
    EXPECT_TRUE(geo_->started);
    // 800 high, less 48 for the action bar and 50 for the bottom margin, leaves 702.
    EXPECT_TRUE(app_->GPS_timer->isRunning());
    // The map fills the window below the action bar, but for the bottom margin.
    EXPECT_EQ(view_->mapArea(), QRect(0, AppWindow::actionBarHeight(160), 480, 800 - 48 - 50));
    EXPECT_EQ(map().getSpanX(), 480);
    EXPECT_EQ(view_->currentState(), "portrait");
}

TEST_P(MapViewTest, PositionsOutsideTheCityBecomeItsCentre) {
    open();
    struct Row {
        double lon, lat, x, y;
    };
    // All rows go to one open screen in turn, so each report has to replace the one before it. NaN
    // compares false with every bound and so counts as outside; the last row shows that a good fix
    // is taken again after it.
    const Row rows[] = {
        {121.52, 25.05, 121.52, 25.05},        // inside
        {120, 23, kCentreX, kCentreY},         // far outside
        {121.436, 25.05, kCentreX, kCentreY},  // on the west edge: not strictly inside
        {NAN, NAN, kCentreX, kCentreY},        // a fix without a position
        {121.6, 25.1, 121.6, 25.1},
    };
    for (const Row& row : rows) {
        geo_->report(row.lon, row.lat);
        // Compared exactly, unlike the map's centre: these values are stored in degrees and make
        // no trip through map units.
        EXPECT_EQ(view_->GPS_X, row.x) << row.lon;
        EXPECT_EQ(view_->GPS_Y, row.y) << row.lat;
        EXPECT_EQ(app_->userGPS_X, row.x);
        EXPECT_EQ(app_->userGPS_Y, row.y);
    }
}

TEST_P(MapViewTest, LocatingAtOneAndTwoSecondsThenThePinEveryThree) {
    open();
    geo_->report(121.52, 25.05);
    scheduler_.advance(979);  // open() took 20 ms
    EXPECT_EQ(remark("MyLocate"), nullptr);
    // 20 + 979 + 1 = 1000 ms, the moment of the first locating; one millisecond earlier there was
    // no pin.
    scheduler_.advance(1);
    ASSERT_NE(remark("MyLocate"), nullptr);
    EXPECT_NEAR(centre().x, 121.52, kNear);
    EXPECT_TRUE(showsIcon("MyLocate", "/assets/MyLocationPin160.png"));
    // The user pans away; the second locating brings the map back, later ones only move the pin.
    map().setCenter(121.60, 25.08, 14);
    scheduler_.advance(1000);
    EXPECT_NEAR(centre().x, 121.52, kNear);
    EXPECT_EQ(map().getCurrentLevel(), 16);
    // Panned away again, now to show that the refresh at 3 s moves the pin to 121.55 and leaves
    // the centre at 121.60.
    map().setCenter(121.60, 25.08, 14);
    geo_->report(121.55, 25.06);
    scheduler_.advance(1000);  // 3 s: the position timer
    EXPECT_NEAR(remarkAt("MyLocate").x, 121.55, kNear);
    EXPECT_NEAR(centre().x, 121.60, kNear);
    // The pin was moved under its id: three updates still leave one feature.
    EXPECT_EQ(map().getRemarkLayer().getFeatures().size(), 1u);
}

TEST_P(MapViewTest, APositionOfZeroIsNoPosition) {
    open();
    // Zero in both fields means that no position is known, so the timers have nothing to show and
    // must not send the map to 0, 0.
    view_->GPS_X = 0;
    view_->GPS_Y = 0;
    // With the 20 ms of open() this reaches 3000 ms, which covers the timers at 1, 2 and 3 s.
    scheduler_.advance(2980);  // both start-up locatings and the first pin refresh
    EXPECT_EQ(remark("MyLocate"), nullptr);
    EXPECT_NEAR(centre().x, kCentreX, kNear);
}

TEST_P(MapViewTest, ARefusedServiceShowsTheSecondPin) {
    // Another density than the default, as the icon's file name ends in it.
    open({.density = 240});
    geo_->report(121.52, 25.05);
    scheduler_.advance(980);
    EXPECT_EQ(view_->myLocationIcon(), "/assets/MyLocationPin240.png");
    // The refusal comes after the first pin is up, so the image has to change on a pin that
    // already stands there.
    geo_->refuse();
    scheduler_.advance(2000);
    EXPECT_EQ(view_->myLocationIcon(), "/assets/MyLocationPin2_240.png");
    EXPECT_TRUE(showsIcon("MyLocate", "/assets/MyLocationPin2_240.png"));
    EXPECT_EQ(map().getRemarkLayer().getFeatures().size(), 1u);
}

TEST_P(MapViewTest, WithoutALocationServiceThePositionIsTheCityCentre) {
    open({.location = false});
    // Set by the time open() returns, with no report to wait for. As it is not zero, the first
    // locating at 1 s puts a pin there.
    EXPECT_EQ(view_->GPS_X, kCentreX);
    EXPECT_EQ(view_->GPS_Y, kCentreY);
    scheduler_.advance(980);
    ASSERT_NE(remark("MyLocate"), nullptr);
    EXPECT_NEAR(remarkAt("MyLocate").y, kCentreY, kNear);
}

TEST_P(MapViewTest, TheGpsButtonBeforeAnyFixCentresOnTheCityWithoutAPin) {
    open();
    map().setCenter(121.60, 25.08, 13);
    // The backdrop and the flag are set by hand to stand for an open side panel, which the button
    // has to close as well.
    view_->background_g->show();
    app_->rightMenuOpen = true;
    // Just 20 ms have passed, so no timer has located yet and what follows is the button's own
    // work.
    view_->gpsBtn->click();
    EXPECT_NEAR(centre().x, kCentreX, kNear);
    EXPECT_EQ(map().getCurrentLevel(), 16);
    EXPECT_EQ(remark("MyLocate"), nullptr);
    EXPECT_FALSE(view_->background_g->isVisible());
    EXPECT_FALSE(app_->rightMenuOpen);
    EXPECT_EQ(openPopUps(), 0);
    // With a fix, the button centres on it and puts the pin there.
    geo_->report(121.5, 25.0);
    map().setCenter(121.60, 25.08, 13);
    view_->gpsBtn->click();
    EXPECT_NEAR(centre().x, 121.5, kNear);
    EXPECT_NEAR(remarkAt("MyLocate").x, 121.5, kNear);
}

TEST_P(MapViewTest, TheBackdropTapClosesTheSidePanel) {
    open();
    view_->background_g->show();
    app_->rightMenuOpen = true;
    // Near the corner of the backdrop, sent to the widget itself; both its visibility and the
    // app's flag have to be cleared.
    tap(view_->background_g, QPoint(10, 10));
    EXPECT_FALSE(view_->background_g->isVisible());
    EXPECT_FALSE(app_->rightMenuOpen);
}

TEST_P(MapViewTest, OutOfAreaOpensOnePopUpPerEventAndMovesNothing) {
    open();
    const vqmap::Coord before = centre();
    // The last argument asks for the pop-up: with true a place outside opens one, with false the
    // method merely answers and the count stays at 1.
    EXPECT_FALSE(view_->checkMapArea(121.74094, 25.13089, true));  // Keelung
    EXPECT_EQ(openPopUps(), 1);
    EXPECT_FALSE(view_->checkMapArea(120, 23, false));
    EXPECT_EQ(openPopUps(), 1);
    // The edges belong to the area here, while a reported position on the edge is replaced by the
    // centre.
    EXPECT_TRUE(view_->checkMapArea(121.436, 24.973, true));  // the south-west corner is within
    EXPECT_EQ(openPopUps(), 1);
    EXPECT_NEAR(centre().x, before.x, kNear);
}

TEST_P(MapViewTest, OfflineSearchCentresOnThePlaceAndSaysSo) {
    open();
    view_->searchBar->setText("台北市");
    pressEnter(view_->searchBar);
    EXPECT_EQ(app_->SearchBar_txt, "台北市");
    EXPECT_NEAR(centre().x, 121.52639, kNear);
    EXPECT_NEAR(centre().y, 25.05306, kNear);
    EXPECT_EQ(map().getCurrentLevel(), 16);
    EXPECT_TRUE(showsIcon("Locate", "/assets/locationPin_160.png"));
    // The label gives the source and the name found, not the text typed: 台北市 is shown as \"台北市
    // Taipei\".
    EXPECT_EQ(view_->sourceLabel->text().toStdString(), "離線地名 Offline place names: 台北市 Taipei");
    EXPECT_TRUE(view_->sourceLabel->isVisible());
    // A second search moves the one pin.
    view_->searchBar->setText("Neihu");
    pressEnter(view_->searchBar);
    EXPECT_NEAR(centre().x, 121.58809, kNear);
    EXPECT_EQ(map().getRemarkLayer().getFeatures().size(), 1u);
    EXPECT_NEAR(remarkAt("Locate").x, 121.58809, kNear);
}

TEST_P(MapViewTest, OfflineSearchOutsideTheCityShowsThePopUp) {
    open();
    const vqmap::Coord before = centre();
    view_->searchBar->setText("Keelung");
    pressEnter(view_->searchBar);
    EXPECT_EQ(openPopUps(), 1);
    EXPECT_NEAR(centre().x, before.x, kNear);
    EXPECT_EQ(remark("Locate"), nullptr);
    // A name that is not found is reported in the label alone, so the count stays at the one
    // pop-up from Keelung.
    view_->searchBar->setText("Atlantis");
    pressEnter(view_->searchBar);
    EXPECT_EQ(view_->sourceLabel->text().toStdString(), "離線地名 Offline place names: 找不到 no match");
    EXPECT_EQ(openPopUps(), 1);
    view_->cancelBtn->click();
    EXPECT_TRUE(view_->searchBar->text().isEmpty());
}

TEST_P(MapViewTest, TheSavedViewFollowsTheMapOnEveryMessage) {
    open();
    // The tiles the new view asks for announce themselves: the view is saved as they do.
    map().setCenter(121.55, 25.04, 15);
    EXPECT_EQ(app_->hxmapCenterX, map().getCenterX());
    EXPECT_EQ(app_->hxmapCurrentLevel, 15);
    // Spoils the saved value, so that it can be right again below only if the message caused a new
    // save.
    app_->hxmapCenterX = 0;
    // The numbers in the message do not matter: it says 16, yet the level saved is the map's own
    // 15.
    vqmap::DebugSignal::dispatchMessage("TileLayer", "16/1/2");
    EXPECT_EQ(app_->hxmapCenterX, map().getCenterX());
    EXPECT_EQ(app_->hxmapCenterY, map().getCenterY());
    EXPECT_EQ(app_->hxmapCurrentLevel, 15);
    EXPECT_EQ(app_->hxmapSrsCode, "EPSG:900913");
}

TEST_P(MapViewTest, DensitySizesOfTheControls) {
    struct Row {
        int density, mapBottom, gpsBottom, gpsHeight;
    };
    for (const Row& row : {Row{160, 50, 22, 44}, Row{240, 100, 44, 88}, Row{320, 100, 44, 88}}) {
        SCOPED_TRACE(row.density);
        open({.density = row.density});
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a height
        // of H and a margin of 50, bottom() is H - 51, and H - (H - 51) - 1 gives 50.
        EXPECT_EQ(view_->height() - view_->map_sc->geometry().bottom() - 1, row.mapBottom);
        EXPECT_EQ(view_->gpsBtn->height(), row.gpsHeight);
        EXPECT_EQ(view_->height() - view_->gpsBtn->geometry().bottom() - 1, row.gpsBottom);
        // The view holds a reference to the app object, so the window that owns the view goes
        // first, as in TearDown().
        window_.reset();
        app_.reset();
    }
}

TEST_P(MapViewTest, OrientationFollowsTheViewsShape) {
    open();
    // Wider than high makes it landscape. The state changes with the resize itself, while the
    // map's span is read after the next frame.
    window_->resize(900, 500);
    EXPECT_EQ(view_->currentState(), "landscape");
    scheduler_.advance(20);
    EXPECT_EQ(map().getSpanX(), 900);
    EXPECT_NEAR(centre().x, kCentreX, kNear);  // a resize keeps the centre
}

// Writes its calls into the log of the FakeAds that made it, so that log has to outlive the
// banner.
class FakeBanner : public vqmap::AdBannerView {
public:
    explicit FakeBanner(std::vector<std::string>& log) : log_(log) {}
    void setPosition(double x, double y) override {
        log_.push_back("at " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void load(bool flag) override { log_.push_back(flag ? "load true" : "load false"); }

private:
    std::vector<std::string>& log_;
};

// Records banner creation and the banners' own calls in one log, which makes their order testable.
// Set supported before open().
class FakeAds : public vqmap::AdExtension {
public:
    bool isSupported() const override { return supported; }
    std::unique_ptr<vqmap::AdBannerView> createBanner(const std::string& adUnit) override {
        log.push_back("banner " + adUnit);
        return std::make_unique<FakeBanner>(log);
    }
    double getScreenHeight() const override { return 1280; }
    bool supported = true;
    std::vector<std::string> log;
};

TEST_P(MapViewTest, TheBannerOnlyWhereTheExtensionIsSupported) {
    FakeAds ads;
    open({.ads = &ads});
    // The comparison covers the order too: created, placed, then loaded. 1130 lies 150 above the
    // 1280 that getScreenHeight() returns.
    EXPECT_EQ(ads.log, (std::vector<std::string>{"banner abcdefghij12345", "at 0,1130", "load false"}));
    // Destroys the first screen while ads is still alive, before a second one is opened with an
    // extension that is not supported.
    window_.reset();
    app_.reset();
    FakeAds none;
    none.supported = false;
    open({.ads = &none});
    EXPECT_TRUE(none.log.empty());
    vqmap::AdExtension desktop;  // the platform's stand-in
    EXPECT_FALSE(desktop.isSupported());
    EXPECT_EQ(desktop.createBanner("x"), nullptr);
}

TEST_P(MapViewTest, SettingsProblemsAreReported) {
    // A factor of 1 lies just below the lowest allowed value, 1.1; the complaint arrives through
    // the callback that open() gives the view.
    folders_.writeSettings(AppFolders::settingsWith("<factor>1</factor>"));
    open();
    // Exactly one line, and a stop if there is none, as the next check reads the first entry.
    ASSERT_EQ(diagnostics_.size(), 1u);
    EXPECT_NE(diagnostics_[0].find("factor 1 is not a number from 1.1 to 16"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BaseMaps, MapViewTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector), baseMapName);

}  // namespace
}  // namespace lorvane::test

/*
 * Exercises the Lorvane application object, which remembers a map view and restores it, places a
 * pin for a located result and reads the settings' boxes. The saved view lives in public fields
 * that setMapData(), getCenterLocation() and locateToMap() write and getMapData() reads back. Some
 * calls receive the map as an argument; others reach it through the static MapEvents handle, so
 * the fixture must set that first. Pin image paths by colour and density are checked at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "AppFolders.hpp"
#include "ScreenFixture.hpp"
#include "lorvane/Lorvane.hpp"
#include "lorvane/MapEvents.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/utils/SettingsUtils.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane::test {
namespace {

// The application object with a Web Mercator map of levels 0 to 19 as its map handle.
class LorvaneTest : public vqmap::test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // The Google settings are copied field by field so that only the level range changes; the
        // levels 12 to 18 used by the tests have to fit inside it.
        const vqmap::Settings& g = vqmap::Settings::googleSettings();
        map_ = std::make_shared<vqmap::HxMap>(vqmap::Settings(g.bgcolor, g.tileSize, g.factor, g.srsCode, 0, 19, g.minX,
                                                              g.minY, g.maxX, g.maxY, g.maxResolution));
        map_->setScreen(480, 800);
        map_->setCenter(121.5, 25.0, 12);
        app_ = std::make_unique<Lorvane>(160);
        // locateToMap() and getCenterLocation() are given no map, so this handle is what ties them
        // to map_.
        MapEvents::_hxmap = map_;
    }
    void TearDown() override {
        app_.reset();
        VirtualTimeFixture::TearDown();
    }

    const AppFolders folders_;
    std::shared_ptr<vqmap::HxMap> map_;
    std::unique_ptr<Lorvane> app_;
};

// NaN stands for "nothing saved". It never equals anything, itself included, so the checks need
// isnan() instead of a comparison.
TEST_F(LorvaneTest, StartsWithNothingSavedAndTheTimerStopped) {
    EXPECT_EQ(Lorvane::instance(), app_.get());
    EXPECT_FALSE(app_->firstLoad);
    EXPECT_TRUE(std::isnan(app_->hxmapCenterX) && std::isnan(app_->hxmapCurrentLevel));
    EXPECT_TRUE(std::isnan(app_->userGPS_X) && std::isnan(app_->userGPS_Y));
    EXPECT_FALSE(app_->GPS_timer->isRunning());
    EXPECT_EQ(app_->GPS_timer->getDelay(), 3000);
    EXPECT_EQ(app_->GPS_timer->getRepeatCount(), 0);
    // Restoring before anything was saved leaves the map alone.
    const double x = map_->getCenterX();
    // Had the NaN fields been applied, the centre would have become NaN and the comparison below
    // would fail.
    app_->getMapData(*map_);
    EXPECT_EQ(map_->getCenterX(), x);
}

// The boxes stay unset until MapInit() has read the file, so the settings are written first. The
// third line guards the dereferences after it.
TEST_F(LorvaneTest, MapInitReadsTheSettingsAndTheirBoxes) {
    folders_.writeSettings(AppFolders::settingsWith("<bbox>1,2,3,4</bbox><extent>120,22,122,25.5</extent>"));
    app_->MapInit();
    ASSERT_TRUE(app_->config && app_->bbox && app_->extent);
    EXPECT_EQ(app_->bbox->toString(), "1,2,3,4");
    EXPECT_EQ(app_->extent->toString(), "120,22,122,25.5");
}

// The saved view carries the code of the map it came from, so it comes back to the same place
// on a map that is not Web Mercator.
TEST_F(LorvaneTest, TheSavedViewRoundTripsInTheMapsOwnSystem) {
    const vqmap::Settings& t = vqmap::Settings::twd97Settings();
    auto twd97 = std::make_shared<vqmap::HxMap>(t);
    twd97->setScreen(480, 800);
    twd97->setCenter(302000, 2770000, 7, "EPSG:3826");
    app_->setMapData(*twd97);
    EXPECT_EQ(app_->hxmapSrsCode, "EPSG:3826");
    // Moves both the centre and the level away, so that matching values afterwards can only come
    // from the saved view.
    twd97->setCenter(250000, 2600000, 3, "EPSG:3826");
    app_->getMapData(*twd97);
    EXPECT_NEAR(twd97->getCenterX(), 302000, 1e-6);
    EXPECT_NEAR(twd97->getCenterY(), 2770000, 1e-6);
    EXPECT_EQ(twd97->getCurrentLevel(), 7);
}

// hxmapLocate overrides the saved level for one restore: 18 is used instead of 14, and both flags
// are cleared. The saved level itself is not overwritten, which is why the second restore gives
// 14.
TEST_F(LorvaneTest, ALocateRequestRestoresAtLevel18Once) {
    map_->setCenter(121.56, 25.03, 14);
    app_->setMapData(*map_);
    app_->hxmapLocate = true;
    app_->hxmapLayer = true;
    app_->getMapData(*map_);
    EXPECT_EQ(map_->getCurrentLevel(), 18);
    EXPECT_FALSE(app_->hxmapLocate);
    EXPECT_FALSE(app_->hxmapLayer);
    app_->getMapData(*map_);
    EXPECT_EQ(map_->getCurrentLevel(), 14);
}

// The places come as text, longitude before latitude, with the code of their system. Two are
// located in turn to show that the second replaces the first.
TEST_F(LorvaneTest, LocateToMapCentresAtLevel16AndKeepsOnePin) {
    for (const auto& [x, y] : {std::pair{"121.52639", "25.05306"}, std::pair{"121.58809", "25.0815"}}) {
        app_->locateToMap({x, y, "EPSG:4326"});
        // The map's centre is in its own metres, so it is turned back into degrees before it is
        // compared.
        const vqmap::Coord centre = map_->toWGS84Coord(map_->getCenterX(), map_->getCenterY());
        EXPECT_NEAR(centre.x, std::stod(x), 1e-9);
        EXPECT_NEAR(centre.y, std::stod(y), 1e-9);
        EXPECT_EQ(map_->getCurrentLevel(), 16);
    }
    // locateToMap() also writes the level into the saved view, so a later restore keeps the
    // located level.
    EXPECT_EQ(app_->hxmapCurrentLevel, 16);
    const auto remarks = map_->getRemarkLayer().getFeatures();
    // Both pins would carry the id "Locate"; a count of one shows that the old pin is gone.
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0]->getId(), "Locate");
    // The pin is the result image of this density, and stands where the second place is.
    EXPECT_TRUE(sameImage(remarks[0]->getStyle()->symbol->getBmd(), AssetPaths::icon("/assets/locationPin_160.png")));
    const vqmap::Coord placed = map_->fromWGS84Coord(121.58809, 25.0815);
    // The extent of a point has no size, so its minimum corner is the point itself.
    const vqmap::Extent at = remarks[0]->getGeometry()->getExtent();
    EXPECT_NEAR(at.minX, placed.x, 1e-6);
    EXPECT_NEAR(at.minY, placed.y, 1e-6);
}

TEST_F(LorvaneTest, CentreLocationIsSavedInMapUnits) {
    app_->getCenterLocation(121.5, 25.0);
    const vqmap::Coord expected = map_->fromWGS84Coord(121.5, 25.0);
    // Exact equality holds because both sides come from the same conversion of the same numbers.
    EXPECT_EQ(app_->hxmapCenterX, expected.x);
    EXPECT_EQ(app_->hxmapCenterY, expected.y);
}

// The first argument does not affect the path. Without a density the folder is 160, the density
// app_ was created with. Colours are matched with their case, and an unknown one gives an empty
// path, not a default pin.
TEST_F(LorvaneTest, PinImagesByColourAndDensity) {
    EXPECT_EQ(MapEvents::loadImage("any", "red"), "/assets/icons/pins/160/pin-red.png");
    EXPECT_EQ(MapEvents::loadImage("", "green", 320), "/assets/icons/pins/320/pin-green.png");
    EXPECT_EQ(MapEvents::loadImage("", "blue", 240), "/assets/icons/pins/240/pin-blue.png");
    EXPECT_EQ(MapEvents::loadImage("", "yellow"), "");
    EXPECT_EQ(MapEvents::loadImage("", "Red"), "");
}

}  // namespace
}  // namespace lorvane::test

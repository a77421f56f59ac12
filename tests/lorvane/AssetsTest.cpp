#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "AppFolders.hpp"
#include "lorvane/Lorvane.hpp"
#include "lorvane/MapEvents.hpp"
#include "lorvane/customs/SplashScreenImage.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/views/MapView.hpp"

namespace lorvane::test {
namespace {

QImage imageAt(const std::string& logical) {
    return QImage(QString::fromStdString(AssetPaths::resolve(logical).string()));
}

// The colour at the middle of the pin's disc, a quarter of its height from the top, off its
// white centre.
QColor discColour(const QImage& pin) { return pin.pixelColor(pin.width() / 5, pin.height() / 3); }

// Every image the app names is installed, at the size of its density class.
TEST(Assets, PinsOfEveryKindAtEveryDensity) {
    const AppFolders folders;
    for (const int d : {160, 240, 320}) {
        SCOPED_TRACE(d);
        const QSize size(24 * d / 160, 36 * d / 160);
        for (const char* colour : {"red", "blue", "green"}) {
            const QImage pin = imageAt(MapEvents::loadImage("", colour, d));
            ASSERT_EQ(pin.size(), size) << colour;
            EXPECT_EQ(pin.pixelColor(0, pin.height() - 1).alpha(), 0);  // stands on its tip
        }
        EXPECT_GT(discColour(imageAt(MapEvents::loadImage("", "red", d))).red(), 200);
        EXPECT_GT(discColour(imageAt(MapEvents::loadImage("", "green", d))).green(), 130);
        const QImage result = imageAt("/assets/locationPin_" + std::to_string(d) + ".png");
        const QImage mine = imageAt(MapView::myLocationPinPath(d, false));
        const QImage muted = imageAt(MapView::myLocationPinPath(d, true));
        for (const QImage* pin : {&result, &mine, &muted}) EXPECT_EQ(pin->size(), size);
        EXPECT_GT(discColour(result).red(), 200);
        EXPECT_GT(discColour(mine).blue(), 200);
        EXPECT_EQ(discColour(muted).red(), discColour(muted).blue());  // grey
        EXPECT_FALSE(imageAt("/assets/gps_" + std::to_string(d) + ".png").isNull());
    }
    EXPECT_EQ(MapView::myLocationPinPath(240, false), "/assets/MyLocationPin240.png");
    EXPECT_EQ(MapView::myLocationPinPath(240, true), "/assets/MyLocationPin2_240.png");
}

TEST(Assets, SplashImagesAndTheCataloguePicture) {
    const AppFolders folders;
    EXPECT_EQ(imageAt("/assets/splash1280.jpg").size(), QSize(800, 1280));
    EXPECT_EQ(imageAt("/assets/splash1024.jpg").size(), QSize(768, 1024));
    EXPECT_EQ(imageAt("/assets/splash800.jpg").size(), QSize(480, 800));
    for (const auto& entry : SplashScreenImage::kEntries) EXPECT_FALSE(imageAt(entry.image).isNull()) << entry.image;
    EXPECT_EQ(imageAt("/assets/osm.jpg").size(), QSize(120, 90));
    EXPECT_EQ(AssetPaths::resolve("relative/x.png"), "relative/x.png");
}

}  // namespace
}  // namespace lorvane::test

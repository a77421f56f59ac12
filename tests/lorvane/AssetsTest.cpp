/*
 * Checks that the images the app names are installed and have the right size, colour and
 * placement. Paths made by the app's own helpers are resolved to files and read back with QImage,
 * so a wrong name shows up as a null image. The density test goes further: it draws the icon on a
 * stage and compares the result with the denser image file. An AppFolders object at the top of
 * each test sets the install folder first.
 */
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
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"

namespace lorvane::test {
namespace {

// A file that is missing or cannot be read gives a null image of size 0 x 0, so the size checks of
// the callers also prove that the file is there.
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
        // The base pin is 24 x 36 at class 160, which makes 36 x 54 at 240 and 48 x 72 at 320.
        const QSize size(24 * d / 160, 36 * d / 160);
        for (const char* colour : {"red", "blue", "green"}) {
            const QImage pin = imageAt(MapEvents::loadImage("", colour, d));
            // Ends the test on a missing image, before pixels are read from it.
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

// A pin on a denser screen is the denser class's image at the class's size, its pixels the
// device's: rendered at the ratio it is that image, pixel for pixel.
TEST(Assets, DenserScreensGetTheDenserPinAtTheClasssSize) {
    const AppFolders folders;
    const auto pathOf = [](int d) { return "/assets/locationPin_" + std::to_string(d) + ".png"; };
    struct Row {
        int density;
        double ratio;
        int shown;  // the class whose image is shown; 0: the class's own, as a plain icon
    };
    // The wanted class is density times ratio: 160 at 1.5 asks for 240. 240 at 2 asks for 480 and
    // gets 320, the largest there is. 320 at 2 has nothing denser to turn to and 240 at 0.5 needs
    // nothing denser, so both keep the plain icon.
    const Row rows[] = {{160, 1, 0}, {240, 0.5, 0}, {320, 2, 0}, {160, 1.5, 240}, {160, 2, 320}, {240, 2, 320}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.density) + " at " + std::to_string(row.ratio));
        const vqmap::SymbolIcon icon = AssetPaths::densityIcon(pathOf, row.density, row.ratio);
        if (row.shown == 0) {
            const auto* image = std::get_if<std::shared_ptr<vqmap::BitmapData>>(&icon);
            ASSERT_NE(image, nullptr);
            // This compares pointers: both calls must hand out the same BitmapData object, not two
            // with equal pixels.
            EXPECT_EQ(*image, std::get<std::shared_ptr<vqmap::BitmapData>>(AssetPaths::icon(pathOf(row.density))));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<vqmap::DisplayClass>(icon));
        // The display class is called to make a node, whose bounds are then taken in its own
        // coordinates. The origin is the pin's point, so for class 240 the box starts at (-18,
        // -54) and is 36 x 54.
        const auto pin = std::get<vqmap::DisplayClass>(icon)();
        const vqmap::Rect bounds = pin->getBounds(pin.get());
        const double w = 24.0 * row.density / 160, h = 36.0 * row.density / 160;
        EXPECT_NEAR(bounds.x, -w / 2, 1e-9);
        EXPECT_NEAR(bounds.y, -h, 1e-9) << "stands on its point";
        EXPECT_NEAR(bounds.width, w, 1e-9);
        EXPECT_NEAR(bounds.height, h, 1e-9);
        // Only an exact product can match pixel for pixel. 160 at 1.5 and 160 at 2 go on; 240 at 2
        // is 480 against an image of class 320, which has to be scaled, so it stops here.
        if (row.ratio * row.density != row.shown) continue;
        vqmap::Stage stage(static_cast<int>(w), static_cast<int>(h));
        // With its point at the middle of the bottom edge the pin fills the stage exactly. A 24 x
        // 36 stage rendered at 1.5 is then 36 x 54, the size of the class 240 file.
        stage.addChild(pin)->setPosition(w / 2, h);
        const QImage drawn =
            vqmap::BitmapImage::of(*stage.renderToBitmap(row.ratio)).convertToFormat(QImage::Format_RGB32);
        const QImage dense = imageAt(pathOf(row.shown)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), dense.size());
        int wrong = 0;
        for (int y = 0; y < dense.height(); ++y) {
            for (int x = 0; x < dense.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = dense.pixel(x, y);
                const int alpha = qAlpha(b);  // over the stage's white
                // Blends a channel over white, with 127 added to round to the nearest level: 100
                // at alpha 128 gives (12800 + 32385 + 127) / 255 = 177.
                const auto over = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
                // One level of difference is allowed for rounding in the renderer.
                if (std::abs(qRed(a) - over(qRed(b))) > 1 || std::abs(qBlue(a) - over(qBlue(b))) > 1) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Assets, SplashImagesAndTheCataloguePicture) {
    const AppFolders folders;
    EXPECT_EQ(imageAt("/assets/splash1280.jpg").size(), QSize(800, 1280));
    EXPECT_EQ(imageAt("/assets/splash1024.jpg").size(), QSize(768, 1024));
    EXPECT_EQ(imageAt("/assets/splash800.jpg").size(), QSize(480, 800));
    for (const auto& entry : SplashScreenImage::kEntries) EXPECT_FALSE(imageAt(entry.image).isNull()) << entry.image;
    EXPECT_EQ(imageAt("/assets/osm.jpg").size(), QSize(120, 90));
    // A relative path comes back as it was given, not joined to the install folder.
    EXPECT_EQ(AssetPaths::resolve("relative/x.png"), "relative/x.png");
}

}  // namespace
}  // namespace lorvane::test

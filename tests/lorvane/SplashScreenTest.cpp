/*
 * Checks which splash image is chosen for a screen size, and that the splash holds back its
 * callback until two seconds have passed. Virtual time is moved by hand, so the limit can be
 * tested to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include "AppFolders.hpp"
#include "lorvane/customs/SplashScreen.hpp"
#include "lorvane/customs/SplashScreenImage.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "support/VirtualTimeFixture.hpp"

namespace lorvane::test {
namespace {

TEST(SplashScreenImage, TheTallestImageTheScreenHolds) {
    EXPECT_EQ(SplashScreenImage::choose(1920, 1280), "/assets/splash1280.jpg");
    EXPECT_EQ(SplashScreenImage::choose(2560, 1600), "/assets/splash1280.jpg");
    // The height decides: 1279 is one short of the 1280 image, so the 1024 one is taken. Heights
    // under 800 still get the smallest image.
    EXPECT_EQ(SplashScreenImage::choose(1280, 1279), "/assets/splash1024.jpg");
    EXPECT_EQ(SplashScreenImage::choose(1280, 1024), "/assets/splash1024.jpg");
    EXPECT_EQ(SplashScreenImage::choose(1280, 800), "/assets/splash800.jpg");
    EXPECT_EQ(SplashScreenImage::choose(320, 480), "/assets/splash800.jpg");
}

class SplashScreenTest : public vqmap::test::VirtualTimeFixture {
protected:
    const AppFolders folders_;
};

TEST_F(SplashScreenTest, ShowsForAtLeastTwoSeconds) {
    SplashScreen splash(AssetPaths::resolve("/assets/splash800.jpg"));
    EXPECT_TRUE(splash.isShowing());
    int opened = 0;
    splash.whenDone([&] { ++opened; });
    // One millisecond short of the limit: the callback must not have run yet.
    scheduler_.advance(1999);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(splash.isShowing());
    scheduler_.advance(1);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(splash.isOver());
    EXPECT_FALSE(splash.isShowing());
    // More time passes to show that the callback runs once only.
    scheduler_.advance(5000);
    EXPECT_EQ(opened, 1);
}

TEST_F(SplashScreenTest, AWindowReadyLateOpensAtOnce) {
    SplashScreen splash("/nonexistent/splash.jpg");  // no image: no splash window, the same wait
    EXPECT_FALSE(splash.isShowing());
    scheduler_.advance(2500);
    int opened = 0;
    // The 2500 ms already exceed the wait, so the callback runs inside this call.
    splash.whenDone([&] { ++opened; });
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace lorvane::test

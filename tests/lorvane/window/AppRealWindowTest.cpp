#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <string>
#include <vector>

#include "lorvane/ScreenFixture.hpp"
#include "lorvane/WidgetInput.hpp"
#include "lorvane/customs/SuggestionList.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/platform/host/StageWidget.hpp"

namespace lorvane::test {
namespace {

constexpr QRgb kRiver = 0x8CC4DA;  // the baker's river colour, and the vector style's

// The map screen in a real window of an X server, over the embedded tiles (the raster pyramid or
// the vector pack), on virtual time: each step is a frame of the engine, then Qt's events (tile
// files read, the window painted).
class AppRealWindowTest : public ScreenFixture, public ::testing::WithParamInterface<BaseMap> {
protected:
    BaseMap baseMap() const override { return GetParam(); }
    void openOnTheCity() {
        Options options;
        options.tiles = VQMAP_DEFAULT_TILES;
        open(std::move(options));
        ASSERT_TRUE(settle()) << "the map did not settle";
    }
    bool settle() {
        for (int i = 0; i < 500; ++i) {
            scheduler_.advance(20);
            QCoreApplication::processEvents();
            if (view_->isSettled()) return true;
        }
        return false;
    }
    // The window as the X server shows it.
    QImage onScreen() const {
        QCoreApplication::processEvents();
        return QGuiApplication::primaryScreen()->grabWindow(window_->winId()).toImage();
    }
    static int count(const QImage& image, bool (*wanted)(QColor)) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += wanted(image.pixelColor(x, y));
        return n;
    }
};

TEST_P(AppRealWindowTest, TheFirstViewShowsTheCityAndItsControlsWork) {
    openOnTheCity();
    EXPECT_EQ(map().getCurrentLevel(), 12) << "the embedded tiles read best at level 12";
    const QImage start = onScreen();
    ASSERT_EQ(start.size(), QSize(480, 800));
    EXPECT_GT(count(start, [](QColor c) { return c.rgb() == (0xFF000000u | kRiver); }), 300) << "the rivers";
    EXPECT_GT(count(start, [](QColor c) { return c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60; }), 300)
        << "the place names";

    // The "+" button, top left of the map: one level in.
    const QPoint plus = view_->mapArea().topLeft() + QPoint(25, 25);
    QWidget* mapWidget = window_->childAt(plus);
    ASSERT_NE(dynamic_cast<vqmap::StageWidget*>(mapWidget), nullptr) << "the map's widget is under the button";
    tap(mapWidget, mapWidget->mapFrom(window_.get(), plus));
    ASSERT_TRUE(settle());
    EXPECT_EQ(map().getCurrentLevel(), 13);
    const QPoint minus = mapWidget->mapFrom(window_.get(), plus + QPoint(0, 30));
    tap(mapWidget, minus);
    ASSERT_TRUE(settle());
    tap(mapWidget, minus);
    ASSERT_TRUE(settle());
    EXPECT_EQ(map().getCurrentLevel(), 12) << "the bottom of the ladder: the second press does nothing";

    // Typing lists the places as they come.
    view_->searchBar->setFocus();
    type(view_->searchBar, "Ban");
    QCoreApplication::processEvents();
    ASSERT_TRUE(view_->suggestionList->isVisible());
    EXPECT_EQ(view_->suggestionList->rows(), std::vector<std::string>{"板橋區 Banqiao"});
    // The X server shows it once the window has been painted again: the row, current, in the
    // style's highlight (blue) with its text.
    const QRect list(view_->suggestionList->mapTo(window_.get(), QPoint(0, 0)), view_->suggestionList->size());
    EXPECT_TRUE(vqmap::test::pumpEventsUntil([&] {
        const QImage typed = onScreen().copy(list);
        return count(typed, [](QColor c) { return c.blue() > c.red() + 80; }) > list.width() * 5 &&
               count(typed, [](QColor c) { return c.red() > 0xF0 && c.green() > 0xF0 && c.blue() > 0xF0; }) > 20;
    })) << "the suggestion on screen";
}

INSTANTIATE_TEST_SUITE_P(BaseMaps, AppRealWindowTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector), baseMapName);

}  // namespace
}  // namespace lorvane::test

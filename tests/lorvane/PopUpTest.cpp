/*
 * Checks the plain and the titled pop-up on a bare window: font and drawn glyphs, sizes by density
 * and platform, and the ways to close them. open() returns a pop-up that is already a child of the
 * window and covers it, so the tests keep plain pointers and the window destroys whatever is left.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "WidgetInput.hpp"
#include "lorvane/customs/Backdrop.hpp"
#include "lorvane/customs/PopUp.hpp"
#include "lorvane/customs/PopUpWithTitle.hpp"
#include "lorvane/views/MapView.hpp"

namespace lorvane::test {
namespace {

class PopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(480, 800);
        // A child widget reports isVisible() only while its window is shown, so the closing tests
        // depend on this.
        window_.show();
    }
    QWidget window_;
};

TEST_F(PopUpTest, TheOutOfAreaMessageIsDrawnInTheCjkFont) {
    PopUp* popUp = PopUp::open(&window_, MapView::kOutOfArea, 160);
    EXPECT_EQ(popUp->msg_txt->text().toStdString(), "你所在的位置不在地圖範圍內");
    // QFontInfo tells the font really in use, not the one asked for, so a missing font shows up
    // here.
    EXPECT_EQ(QFontInfo(popUp->msg_txt->font()).family().toStdString(), PopUp::kCjkFont);
    const QFontMetrics metrics(popUp->msg_txt->font());
    for (const char32_t c : popUp->msg_txt->text().toStdU32String())
        EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
    // Glyphs, not boxes: many dark pixels in the message's area of the box.
    const QImage box = popUp->wrapBox->grab().toImage();
    const QRect text = popUp->msg_txt->geometry();
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) dark += qGray(box.pixel(x, y)) < 96;
    EXPECT_GT(dark, 150);
}

TEST_F(PopUpTest, SizesByDensityOverTheWholeWindow) {
    PopUp* low = PopUp::open(&window_, "a", 160);
    EXPECT_EQ(low->geometry(), window_.rect());
    EXPECT_EQ(low->wrapBox->size(), QSize(291, 146));
    EXPECT_EQ(low->wrapBox->geometry().center(), window_.rect().center());
    EXPECT_EQ(low->btnsWrap->height(), 44);
    EXPECT_EQ(low->btnsWrap->layout()->contentsMargins().left(), 9);
    EXPECT_EQ(low->btnsWrap->layout()->contentsMargins().right(), 9);
    EXPECT_EQ(low->currentState(), "portrait");
    window_.resize(1000, 700);
    // An open pop-up follows the window's size, and its state follows the new shape.
    EXPECT_EQ(low->geometry(), window_.rect());
    EXPECT_EQ(low->currentState(), "landscape");
    for (const int density : {240, 320}) {
        PopUp* high = PopUp::open(&window_, "b", density);
        EXPECT_EQ(high->wrapBox->size(), QSize(581, 293));
        EXPECT_EQ(high->btnsWrap->height(), 88);
        EXPECT_EQ(high->btnsWrap->layout()->contentsMargins().left(), 18);
    }
    // One from the start and two from the loop: opening a pop-up does not replace an earlier one.
    EXPECT_EQ(window_.findChildren<QWidget*>(PopUp::kObjectName).size(), 3);  // several stay open
}

TEST_F(PopUpTest, TheButtonClosesItAndTheBackdropWhileCloseValueHolds) {
    PopUp* popUp = PopUp::open(&window_, "a", 160);
    popUp->closeValue = false;
    // This point is clear of the box, which at 291 by 146 in the middle of 480 by 800 starts near
    // 94, 327.
    tap(popUp->bg_g, QPoint(5, 5));
    EXPECT_TRUE(popUp->isVisible());
    popUp->closeValue = true;
    tap(popUp->bg_g, QPoint(5, 5));
    EXPECT_FALSE(popUp->isVisible());
    PopUp* second = PopUp::open(&window_, "b", 160);
    second->enter_btn->click();
    EXPECT_FALSE(second->isVisible());
}

// On ANDROID the heights scale with density: 48 at 160, 48 * 240 / 160 = 72, and 96 at 320.
// Elsewhere there are two steps, 44 at 160 and 88 above it.
TEST_F(PopUpTest, TitledSizesByPlatformAndDensity) {
    struct Row {
        // An empty platform stands for the desktop, and a side of -1 for no side margin.
        std::optional<std::string> platform;
        int density, buttons, side, title;
        std::optional<int> width, maxWidth, minHeight;
    };
    const Row rows[] = {
        {"ANDROID", 320, 96, 16, 96, {}, 480, {}},     {"ANDROID", 240, 72, 12, 72, {}, 360, {}},
        {"ANDROID", 160, 48, 8, 48, 245, {}, {}},      {"IOS", 320, 88, -1, 88, 581, {}, 293},
        {std::nullopt, 240, 88, -1, 88, 581, {}, 293}, {std::nullopt, 160, 44, -1, 44, 291, {}, 146},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.platform.value_or("desktop") + " " + std::to_string(row.density));
        const PopUpSizes s = PopUpSizes::titled(row.platform, row.density);
        EXPECT_EQ(s.buttonsHeight, row.buttons);
        EXPECT_EQ(s.buttonsSideMargin.value_or(-1), row.side);
        EXPECT_EQ(s.titleHeight, row.title);
        // An empty optional equals only another empty one, so these lines also prove which limits
        // are left unset.
        EXPECT_EQ(s.boxWidth, row.width);
        EXPECT_EQ(s.boxMaxWidth, row.maxWidth);
        EXPECT_EQ(s.boxMinHeight, row.minHeight);
    }
    PopUpWithTitle* titled = PopUpWithTitle::open(&window_, "標題", "a", 320, "ANDROID");
    EXPECT_EQ(titled->title_txt->height(), 96);
    // The box reaches its maximum width of 480, which is also the width of the window.
    EXPECT_EQ(titled->wrapBox->width(), 480);
    EXPECT_EQ(titled->btnsWrap->height(), 96);
}

}  // namespace
}  // namespace lorvane::test

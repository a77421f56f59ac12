/*
 * Checks text layout and drawing by results that can be measured: box widths, x positions, and the
 * colours and counts of pixels in a rendered Stage. The drawing tests add a TextField to a Stage,
 * set its format and text, then render and probe the bitmap, so the field must be set up before
 * renderToBitmap runs. Widths are measured on a probe field or given loose lower bounds, which
 * keeps the tests free of exact font metrics. The conversion of markup is compared as plain
 * strings.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TextField.hpp"
#include "vqmap/platform/display/TextMarkup.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"

namespace vqmap {
namespace {

// Pixels of the stage's rendering within the field's box that match a predicate.
template <typename P>
int countPixels(const BitmapData& out, const TextField& field, P predicate) {
    // Position and size are truncated to whole pixels, so a fractional last row or column is left
    // out. The predicate gets the packed ARGB value.
    int count = 0;
    for (int y = 0; y < static_cast<int>(field.getFieldHeight()); ++y)
        for (int x = 0; x < static_cast<int>(field.getFieldWidth()); ++x)
            if (predicate(out.getPixel32(static_cast<int>(field.getX()) + x, static_cast<int>(field.getY()) + y)))
                ++count;
    return count;
}

// The limits leave room for antialiased edges: 0xFFFF0000 passes, white fails on its green and
// blue of 255, and the pure green border fails on its red of 0.
bool isReddish(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 160 && ((argb >> 8) & 0xFF) < 120 && (argb & 0xFF) < 120;
}
bool isDark(uint32_t argb) { return ((argb >> 16) & 0xFF) < 128 && ((argb >> 8) & 0xFF) < 128 && (argb & 0xFF) < 128; }

TEST(TextField, SizesItselfToItsTextKeepingTheAnchorEdge) {
    struct Row {
        const char* name;
        TextFieldAutoSize mode;
        double xAfterGrowing;  // x before: 100
    };
    // The probe measures how much the longer text adds to the width, so the rows below hold for
    // whatever font is in use. The growth must be clear, or the three modes would expect nearly
    // the same x.
    TextField probe;
    probe.setAutoSize(TextFieldAutoSize::Left);
    probe.setText("(12,34)");
    const double shortWidth = probe.getFieldWidth();
    probe.setText("(1234,5678)");
    const double grow = probe.getFieldWidth() - shortWidth;
    ASSERT_GT(grow, 10);
    EXPECT_EQ(probe.getFieldWidth(), std::ceil(probe.getTextWidth() + 2 * TextField::kGutter));
    const Row rows[] = {
        {"left", TextFieldAutoSize::Left, 100},
        {"center", TextFieldAutoSize::Center, 100 - grow / 2},
        {"right", TextFieldAutoSize::Right, 100 - grow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextField field;
        field.setAutoSize(row.mode);
        field.setText("(12,34)");
        // x is set after the short text, so 100 is the left edge of a box already sized, and only
        // the second setText may move it. With a growth of 24, Left stays at 100, Center goes to
        // 88 and Right to 76, which keeps the right edge in place.
        field.setX(100);
        field.setText("(1234,5678)");
        EXPECT_NEAR(field.getX(), row.xAfterGrowing, 1e-9);
    }
    TextField fixed;
    fixed.setSize(50, 20);
    fixed.setText("a much longer text than fifty pixels");
    EXPECT_EQ(fixed.getFieldWidth(), 50);
}

TEST(TextField, DrawsBackgroundBorderAndMarkupColours) {
    Stage stage(300, 60);
    // Black differs from the white background and the green border, so the pixel just outside the
    // box shows where the box ends.
    stage.setColor(0x000000);
    auto field = stage.addChild(std::make_shared<TextField>());
    field->setPosition(10, 10);
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setDefaultTextFormat(TextFormat{"Courier New", 16, 0x000000, false, false});
    field->setBackground(true);
    field->setBackgroundColor(0xFFFFFF);
    field->setBorder(true);
    field->setBorderColor(0x00FF00);
    field->setHtmlText("plain <font color=\"#FF0000\">red</font>");
    const auto out = stage.renderToBitmap();
    // Last column inside the box: at x 10 a width of 90 covers columns 10 to 99.
    const int right = 10 + static_cast<int>(field->getFieldWidth()) - 1;
    EXPECT_EQ(out->getPixel32(10, 10), 0xFF00FF00u) << "border, top left";
    EXPECT_EQ(out->getPixel32(right, 20), 0xFF00FF00u) << "border, right edge";
    EXPECT_EQ(out->getPixel32(11, 11), 0xFFFFFFFF) << "background inside the border";
    EXPECT_EQ(out->getPixel32(right + 1, 20), 0xFF000000u) << "stage beyond the box";
    EXPECT_GT(countPixels(*out, *field, isReddish), 5);
    EXPECT_GT(countPixels(*out, *field, isDark), 5);
    EXPECT_EQ(field->getText(), "plain red");
}

TEST(TextField, ShowsChineseTextThroughTheCjkFallback) {
    Stage stage(300, 60);
    auto field = stage.addChild(std::make_shared<TextField>());
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setDefaultTextFormat(TextFormat{"Courier New", 16, 0x000000, false, false});
    field->setText("你所在的位置不在地圖範圍內");
    EXPECT_GT(field->getTextWidth(), 13 * 10) << "thirteen full-width glyphs";
    const auto out = stage.renderToBitmap();
    EXPECT_GT(countPixels(*out, *field, isDark), 100);
}

// Of the pixels that carry ink, the share that are only partly inked: the antialiased fringe. A
// sharper edge has a narrower fringe beside the same strokes.
double fringeShare(const QImage& image) {
    int ink = 0;
    int fringe = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            // Greys from 224 up count as paper, 33 to 223 as fringe and 0 to 32 as full ink.
            // Pixels of 250, 200, 100 and 10 give ink 3 and fringe 2, a share of 2/3.
            if (grey >= 224) continue;
            ++ink;
            if (grey > 32) ++fringe;
        }
    }
    // An image without ink gets the worst share, 1, so a blank render of the denser target cannot
    // pass the comparison.
    return ink > 0 ? double(fringe) / ink : 1;
}

// Text cached at one pixel per stage pixel and scaled up would look like the upscaled renders.
TEST(TextField, IsDrawnAtDevicePixelsOnADenserTarget) {
    Stage stage(260, 32);
    auto field = stage.addChild(std::make_shared<TextField>());
    field->setPosition(4, 4);
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setDefaultTextFormat(TextFormat{"DejaVu Sans", 16, 0x000000, false, false});
    field->setText("Hamburgefonts 0123 台北");
    const QImage one = BitmapImage::of(*stage.renderToBitmap(1)).convertToFormat(QImage::Format_RGB32);
    const QImage two = BitmapImage::of(*stage.renderToBitmap(2)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(two.size(), QSize(520, 64));
    // The default transformation repeats each pixel as a 2 by 2 block, so this image keeps the
    // fringe share of the original render.
    const QImage nearest = one.scaled(two.size());
    const QImage smooth = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(fringeShare(two), 0.8 * fringeShare(nearest));
    EXPECT_LT(fringeShare(two), 0.8 * fringeShare(smooth));
}

TEST(TextMarkup, KeepsTheSimpleTagsAndDropsOrNeutralisesTheRest) {
    struct Row {
        const char* name;
        const char* markup;
        const char* html;
    };
    const Row rows[] = {
        {"bold and break", "<b>a</b><br>b", "<b>a</b><br/>b"},
        {"font attributes", "<font color='#FF0000' size=\"14\" face=\"Arial\">x</font>",
         "<span style=\"color:#ff0000;font-size:14px;font-family:'Arial','F';\">x</span>"},
        {"bad attribute values are left out", "<font color=\"red;background:url(x)\" size=\"9px\">x</font>",
         "<span style=\"\">x</span>"},
        {"unknown tags are dropped, their text kept", "<img src=\"/etc/passwd\"><a href=\"x\">link</a>", "link"},
        {"unclosed tags are closed", "<b><i>x", "<b><i>x</i></b>"},
        {"crossed closings close the inner ones", "<b><i>x</b>y", "<b><i>x</i></b>y"},
        {"a lone bracket is text", "1 < 2 > 0", "1 &lt; 2 &gt; 0"},
    };
    // The second argument is the fallback family: it is written after the face named in the
    // markup, and without a face attribute no family is written.
    for (const Row& row : rows) EXPECT_EQ(TextMarkup::toQtHtml(row.markup, "F"), row.html) << row.name;
    EXPECT_EQ(TextMarkup::escape("a<b>&\nc"), "a&lt;b&gt;&amp;<br/>c");
}

}  // namespace
}  // namespace vqmap

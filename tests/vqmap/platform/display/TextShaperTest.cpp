/*
 * Checks text shaping through layout counts, line counts, chosen font families and rendered
 * pixels. A TextShaper turns a string and a look into a shared result, and render draws that
 * result on a canvas of its own, so layout and drawing can be tested apart. Images are compared as
 * whole pixel vectors, which tells real glyphs from the placeholder box. The expectations rely on
 * DejaVu Sans and WenQuanYi Micro Hei being installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelGlyphs.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/TextShaper.hpp"

namespace vqmap {

namespace {

// The label drawn alone, centred on a transparent canvas, as its pixels.
std::vector<std::uint32_t> render(const std::shared_ptr<const ShapedText>& text, int size, std::uint32_t haloArgb = 0,
                                  double haloWidth = 0) {
    RasterCanvas canvas(size, size);
    LabelGlyphs label;
    label.text = text;
    label.x = size / 2.0, label.y = size / 2.0;
    label.haloArgb = haloArgb, label.haloWidth = haloWidth;
    canvas.label(label);
    const auto image = canvas.finish();
    std::vector<std::uint32_t> pixels;
    // Pixels are stored row by row, so two vectors made with the same size are equal only if the
    // images match at every pixel.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) pixels.push_back(image->getPixel32(x, y));
    }
    return pixels;
}

std::size_t countPixels(const std::vector<std::uint32_t>& pixels, std::uint32_t argb) {
    // Only exact matches count, so pixels blended at an antialiased edge are left out.
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), argb));
}

const TextLook kSans{{"Noto Sans Regular"}, 16, 0};

}  // namespace

TEST(TextShaper, LaysOutATextAndLookOnceAndDrawsItWithoutLayingOut) {
    TextShaper shaper;
    // The counter is static, so earlier shaping in the same process may have raised it; only the
    // difference from this value has a meaning.
    const auto before = TextShaper::layoutCount();
    const auto first = shaper.shape("Lincoln Park", kSans);
    const auto again = shaper.shape("Lincoln Park", kSans);
    // This compares the pointers, so the second call must hand back the very same object, not
    // merely an equal one.
    EXPECT_EQ(first, again);
    EXPECT_EQ(TextShaper::layoutCount(), before + 1);
    render(first, 160);
    render(again, 160);
    EXPECT_EQ(TextShaper::layoutCount(), before + 1);                                        // drawing lays out nothing
    EXPECT_NE(shaper.shape("Lincoln Park", TextLook{{"Noto Sans Regular"}, 20, 0}), first);  // another size
    EXPECT_EQ(TextShaper::layoutCount(), before + 2);
}

TEST(TextShaper, MapsStyleFontsToInstalledFamilies) {
    struct Row {
        const char* name;
        const char* styleFont;
        const char* family;
    };
    const Row rows[] = {
        {"missing family: the default sans", "Noto Sans Bold", "DejaVu Sans"},
        {"installed family with a weight word", "DejaVu Sans Bold", "DejaVu Sans"},
        {"installed family with two style words", "DejaVu Sans Bold Italic", "DejaVu Sans"},
        {"the CJK family by name", "WenQuanYi Micro Hei Regular", "WenQuanYi Micro Hei"},
        {"one word", "Bold", "DejaVu Sans"},
    };
    for (const Row& row : rows) EXPECT_EQ(TextShaper::familyFor(row.styleFont), row.family) << row.name;
}

// A character no font has comes out as the font's empty box: one image for every such character.
// CJK text in a Latin style font must instead take each character from the CJK font.
TEST(TextShaper, DrawsCjkFromTheCjkFontNeverAsBoxes) {
    TextShaper shaper;
    const auto city = shaper.shape("芝加哥聯合車站", kSans);
    EXPECT_EQ(city->missingGlyphs(), 0u);
    const auto& families = city->families();
    EXPECT_NE(std::find(families.begin(), families.end(), "WenQuanYi Micro Hei"), families.end());

    // The set drops duplicates: seven distinct glyphs leave seven images, while seven boxes would
    // collapse into one. All are drawn at the same canvas size, so only the glyph can make a
    // difference.
    std::set<std::vector<std::uint32_t>> images;
    for (const char* character : {"芝", "加", "哥", "聯", "合", "車", "站"}) {
        images.insert(render(shaper.shape(character, kSans), 32));
    }
    EXPECT_EQ(images.size(), 7u) << "two characters drew the same image: boxes";

    // The check has teeth: private-use characters no font has are counted and draw one same box.
    const auto boxA = shaper.shape("\xEE\x80\x80", kSans), boxB = shaper.shape("\xEE\x80\x81", kSans);
    EXPECT_EQ(boxA->missingGlyphs(), 1u);
    EXPECT_EQ(render(boxA, 32), render(boxB, 32));
}

TEST(TextShaper, WrapsAtTheMaximumWidthBetweenWordsAndBetweenCjkCharacters) {
    struct Row {
        const char* name;
        const char* text;
        double maxWidth;
        std::size_t lines;
    };
    // At size 16 three full-width characters take about 48 of the 50 pixels and a fourth does not
    // fit, so the ten characters need lines of 3, 3, 3 and 1.
    const Row rows[] = {
        {"no maximum: one line", "Chicago Board of Trade Building", 0, 1},
        {"Latin at spaces", "Chicago Board of Trade Building", 100, 4},
        {"a word longer than the width stays whole", "Supercalifragilistic", 40, 1},
        {"CJK between characters", "芝加哥期貨交易所大樓", 50, 4},
    };
    TextShaper shaper;
    for (const Row& row : rows) {
        const auto text = shaper.shape(row.text, TextLook{{"Noto Sans Regular"}, 16, row.maxWidth});
        EXPECT_EQ(text->lineCount(), row.lines) << row.name;
        // Rows of one line are left out: the first has no maximum, and a word that stays whole may
        // be wider than its limit of 40.
        if (row.lines > 1) {
            EXPECT_LE(text->width(), row.maxWidth) << row.name;
        }
    }
}

TEST(TextShaper, HaloSurroundsTheGlyphsOnlyWhenAsked) {
    TextShaper shaper;
    const auto text = shaper.shape("Loop", TextLook{{"Noto Sans Bold"}, 20, 0});
    constexpr std::uint32_t kHalo = 0xFFFF0000;  // opaque red round black glyphs
    // Halo colour and width default to 0 here and the glyphs are black, so red pixels can only
    // come from the halo asked for below.
    EXPECT_EQ(countPixels(render(text, 80), kHalo), 0u);
    const std::size_t haloPixels = countPixels(render(text, 80, kHalo, 2), kHalo);
    EXPECT_GT(haloPixels, 50u);
}

}  // namespace vqmap

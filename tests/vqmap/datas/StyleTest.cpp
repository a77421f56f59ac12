#include <gtest/gtest.h>

#include <memory>

#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

TEST(StyleTest, CreateFromAnEmptyOrMissingRecordGivesTheEngineDefaults) {
    OptionRecord empty;
    // The cast gives both entries one pointer type; with a bare nullptr the type of the braced
    // list could not be deduced.
    for (OptionRecord* record : {&empty, static_cast<OptionRecord*>(nullptr)}) {
        const auto style = Style::create(record);
        EXPECT_EQ(style->lineColor, 0x206EC7);
        EXPECT_EQ(style->lineWidth, 1);
        EXPECT_EQ(style->fillColor, 0x206EC7);
        EXPECT_EQ(style->fillAlpha, 0.6);
        // A symbol without icon: it exists, but its copies show nothing.
        ASSERT_NE(style->symbol, nullptr);
        EXPECT_EQ(style->symbol->getBmd(), nullptr);
        EXPECT_EQ(style->symbol->getLoader(), nullptr);
        const auto copy = style->cloneSymbol();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->numChildren(), 0u);
    }
}

TEST(StyleTest, CreateTakesTheSymbolAndStyleKeysAndLeavesOthersForLaterReaders) {
    OptionRecord record{{"icon", std::make_shared<BitmapData>(20, 30)},
                        {"center", "yes"},
                        {"offsetX", 4},
                        {"lineColor", 0xFF0000},
                        {"lineWidth", 3},
                        {"fillColor", "0x00FF00"},
                        {"fillAlpha", 0.25},
                        {"url", "tiles/"}};
    const auto style = Style::create(&record);
    EXPECT_EQ(style->lineColor, 0xFF0000);
    EXPECT_EQ(style->lineWidth, 3);
    EXPECT_EQ(style->fillColor, 0x00FF00);
    EXPECT_EQ(style->fillAlpha, 0.25);
    EXPECT_TRUE(style->symbol->isCentered());
    // Centring the 20 pixel wide icon puts its left edge at -20 / 2 = -10, and the caller's shift
    // of 4 moves it to -6.
    EXPECT_EQ(style->symbol->getOffsetX(), 4 - 10);
    ASSERT_EQ(record.size(), 1u);
    EXPECT_TRUE(record.has("url"));
}

TEST(StyleTest, ConstructedStyleDefaultsToNothingAndDrawsNoSymbol) {
    const Style style;
    EXPECT_EQ(style.symbol, nullptr);
    EXPECT_EQ(style.getLineColor(), 0);
    EXPECT_EQ(style.getLineWidth(), 0);
    EXPECT_EQ(style.getFillColor(), 0);
    EXPECT_EQ(style.getFillAlpha(), 0);
    // Without a symbol the clone is null, not the empty node that a created style gives.
    EXPECT_EQ(style.cloneSymbol(), nullptr);
}

}  // namespace
}  // namespace vqmap

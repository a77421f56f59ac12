#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vqmap/vectorstyle/StyleColor.hpp"

namespace vqmap {
namespace {

struct ColorRow {
    std::string name;
    std::string text;
    std::optional<std::vector<double>> rgba;  // channels 0-255, alpha 0-1; none: refused
};

TEST(StyleColorParse, ReadsTheCssFormsAndRefusesTheRest) {
    const std::vector<ColorRow> rows = {
        {"hex 3", "#f80", std::vector<double>{255, 136, 0, 1}},
        {"hex 4 has alpha", "#f808", std::vector<double>{255, 136, 0, 136.0 / 255}},
        {"hex 6 mixed case", "#1A2b3C", std::vector<double>{26, 43, 60, 1}},
        {"hex 8", "#10203080", std::vector<double>{16, 32, 48, 128.0 / 255}},
        {"hex 5 digits", "#12345", std::nullopt},
        {"hex not a digit", "#12g", std::nullopt},
        {"rgb", "rgb(10, 20, 30)", std::vector<double>{10, 20, 30, 1}},
        {"rgb percentages", "rgb(100%,50%,0%)", std::vector<double>{255, 127.5, 0, 1}},
        {"rgba", "rgba(10,20,30,0.25)", std::vector<double>{10, 20, 30, 0.25}},
        {"rgb over range clamps", "rgb(300,-5,20)", std::vector<double>{255, 0, 20, 1}},
        {"rgb with an alpha refused", "rgb(1,2,3,0.5)", std::nullopt},
        {"rgba without an alpha refused", "rgba(1,2,3)", std::nullopt},
        {"rgb with text refused", "rgb(1,2,x)", std::nullopt},
        // CSS Color 3's worked examples: hsl(120, 100%, 25%) is #008000, hsl(0, 100%, 50%) red.
        {"hsl green", "hsl(120, 100%, 25%)", std::vector<double>{0, 127.5, 0, 1}},
        {"hsl red", "hsl(0,100%,50%)", std::vector<double>{255, 0, 0, 1}},
        {"hsl hue wraps", "hsl(480,100%,25%)", std::vector<double>{0, 127.5, 0, 1}},
        {"hsla", "hsla(240,100%,50%,0.5)", std::vector<double>{0, 0, 255, 0.5}},
        {"hsl without percent refused", "hsl(0,100,50)", std::nullopt},
        {"named", "rebeccapurple", std::vector<double>{102, 51, 153, 1}},
        {"named any case with blanks", "  SteelBlue ", std::vector<double>{70, 130, 180, 1}},
        {"transparent", "transparent", std::vector<double>{0, 0, 0, 0}},
        {"unknown name", "blurple", std::nullopt},
        {"empty", "", std::nullopt},
        {"unclosed function", "rgb(1,2,3", std::nullopt},
    };
    for (const ColorRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto color = StyleColor::parse(row.text);
        ASSERT_EQ(color.has_value(), row.rgba.has_value());
        if (!color) continue;
        const std::vector<double>& want = *row.rgba;
        EXPECT_NEAR(color->r * 255, want[0], 0.51);
        EXPECT_NEAR(color->g * 255, want[1], 0.51);
        EXPECT_NEAR(color->b * 255, want[2], 0.51);
        EXPECT_NEAR(color->a, want[3], 1e-9);
    }
}

TEST(StyleColorToString, WritesRgbaWithWholeChannels) {
    EXPECT_EQ(StyleColor::parse("#ff8000")->toString(), "rgba(255,128,0,1)");
    EXPECT_EQ((StyleColor{0, 0, 1, 0.5}).toString(), "rgba(0,0,255,0.5)");
}

TEST(StyleColorToArgb, PacksChannelsWithOpacityInAlpha) {
    struct Row {
        const char* name;
        StyleColor color;
        double opacity;
        std::uint32_t argb;
    };
    const Row rows[] = {
        {"opaque orange", {1, 0.5, 0, 1}, 1, 0xFFFF8000},
        {"half alpha times half opacity", {0, 0, 1, 0.5}, 0.5, 0x400000FF},
        {"opacity past 1 clamped", {0, 1, 0, 1}, 3, 0xFF00FF00},
        {"negative opacity clamped", {1, 1, 1, 1}, -1, 0x00FFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.color.toArgb(row.opacity), row.argb);
    }
}

}  // namespace
}  // namespace vqmap

#pragma once

#include <cstdint>
#include <string>

namespace vqmap_bake {

// The look of the baked tiles at one level: colours 0xRRGGBB, widths and text sizes in pixels.
// Levels 12 to 16 are the designed range; other levels take the nearest end of it.
struct TileStyle {
    static constexpr uint32_t kLand = 0xF2EFE9;
    static constexpr double kOutsideWash = 0.05;  // black opacity outside the city box
    static constexpr uint32_t kSea = 0xAAD3DF;
    static constexpr uint32_t kCoast = 0x8DB8C9;
    static constexpr uint32_t kRiver = 0x8CC4DA;
    static constexpr uint32_t kBorder = 0x9E7BB5;
    static constexpr uint32_t kFrame = 0xD04040;
    static constexpr double kFrameAlpha = 0.5;
    static constexpr double kFrameWidth = 1.5;
    static constexpr uint32_t kGrid = 0xE3DED5;
    static constexpr double kGridWidth = 0.5;
    static constexpr double kGridStep = 1000;  // metres of TWD97
    static constexpr uint32_t kDot = 0x333333;
    static constexpr uint32_t kText = 0x222222;
    static constexpr uint32_t kHalo = 0xFFFFFF;
    static constexpr double kHaloRadius = 2;
    static constexpr double kHaloAlpha = 0.85;
    static constexpr uint32_t kDivisionText = 0x8A7A9A;
    static constexpr double kRomanScale = 0.75;  // romanised line against the Chinese one
    static constexpr const char* kFont = "WenQuanYi Micro Hei";

    int level = 12;
    double coastWidth = 1;
    double riverWidth = 1.5;
    double borderWidth = 1;
    bool grid = false;
    bool towns = false;
    bool divisionNames = true;
    double divisionSize = 18;
    double capitalSize = 16;  // Chinese line; the romanised line is kRomanScale of it
    double citySize = 13;
    double townSize = 11;
    double capitalDot = 4;  // radii
    double cityDot = 3;
    double townDot = 2.5;

    static TileStyle forLevel(int level);
    // Dashes of the division borders, measured along the line: drawn length and gap.
    double dashOn() const { return 4 * borderWidth; }
    double dashOff() const { return 2.5 * borderWidth; }
};

}  // namespace vqmap_bake

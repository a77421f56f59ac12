#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"

namespace vqmap::test {

// A named node with a filled rectangle drawn in its own coordinates.
inline std::shared_ptr<DisplayNode> rectNode(const std::string& name, double x, double y, double w, double h,
                                             uint32_t colour = 0xFF0000, double alpha = 1) {
    auto node = std::make_shared<DisplayNode>();
    node->setName(name);
    node->graphics().beginFill(colour, alpha);
    node->graphics().drawRect(x, y, w, h);
    node->graphics().endFill();
    return node;
}

// Compares 0xAARRGGBB colours channel by channel within a tolerance (blending and premultiplied
// storage round).
inline ::testing::AssertionResult nearColour(uint32_t got, uint32_t want, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            char text[48];
            std::snprintf(text, sizeof text, "got 0x%08X, want 0x%08X", static_cast<unsigned>(got),
                          static_cast<unsigned>(want));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::string nameOf(const DisplayNode* node) { return node ? node->getName() : "(null)"; }

}  // namespace vqmap::test

#pragma once

#include <cstdint>
#include <string>

namespace vqmap {

// The default look of a text field's characters; markup may change it locally.
struct TextFormat {
    std::string font = "Times New Roman";
    double size = 12;    // pixels
    uint32_t color = 0;  // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace vqmap

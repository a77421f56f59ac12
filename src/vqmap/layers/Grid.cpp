/*
 * Builds one cell's outline and optional label entirely in the constructor, after which nothing
 * here changes them.
 */
#include "vqmap/layers/Grid.hpp"

#include <memory>
#include <string>

#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {

Grid::Grid(bool showLabel, std::int32_t m, std::int32_t n, std::int32_t level, double size) {
    // The cast drops the fraction, so a size of 256.7 gives a side of 256, used for both square
    // and label.
    const auto s = static_cast<double>(static_cast<std::int64_t>(size));
    if (showLabel) {
        auto label = std::make_shared<TextField>();
        label->setAutoSize(TextFieldAutoSize::Left);
        label->setSelectable(false);
        label->setBackground(true);
        label->setBackgroundColor(0xFFFFFF);
        label->setBorder(true);
        label->setBorderColor(0x000000);
        TextFormat format;
        format.font = "Courier New";
        format.size = 12;
        format.color = 0x000000;
        label->setDefaultTextFormat(format);
        label->setHtmlText("(" + std::to_string(m) + "," + std::to_string(n) + ")@" + std::to_string(level));
        // Measured only after format and text are set, since the auto-sized field depends on both;
        // a label wider than the cell gets a negative x.
        label->setPosition((s - label->getFieldWidth()) / 2, (s - label->getFieldHeight()) / 2);
        label_ = addChild(label).get();
    }
    graphics().lineStyle(1, 0x000000);
    graphics().drawRect(0, 0, s, s);
}

}  // namespace vqmap

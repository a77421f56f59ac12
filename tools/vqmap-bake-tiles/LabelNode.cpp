#include "LabelNode.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TileStyle.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap_bake {

namespace {

std::shared_ptr<vqmap::TextField> makeField(const LabelNode::Line& line, uint32_t colour) {
    auto field = std::make_shared<vqmap::TextField>();
    vqmap::TextFormat format;
    format.font = TileStyle::kFont;
    format.size = line.size;
    format.color = colour;
    field->setDefaultTextFormat(format);
    field->setAutoSize(vqmap::TextFieldAutoSize::Left);
    field->setText(line.text);
    return field;
}

// Text lines stacked from the top, each placed by the alignment; colour replaces the lines'
// own colours when given (the halo).
std::shared_ptr<vqmap::DisplayNode> stack(const std::vector<LabelNode::Line>& lines, const std::vector<double>& widths,
                                          const std::vector<double>& heights, double blockWidth, LabelNode::Align align,
                                          const uint32_t* colour) {
    auto node = std::make_shared<vqmap::DisplayNode>();
    double top = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto field = makeField(lines[i], colour ? *colour : lines[i].colour);
        double left = 0;
        if (align == LabelNode::Align::Centre) left = std::round((blockWidth - widths[i]) / 2);
        if (align == LabelNode::Align::Right) left = blockWidth - widths[i];
        field->setPosition(left - vqmap::TextField::kGutter, top - vqmap::TextField::kGutter);
        node->addChild(field);
        top += heights[i];
    }
    return node;
}

}  // namespace

LabelNode::LabelNode(std::vector<Line> lines, double haloRadius, double haloAlpha)
    : lines_(std::move(lines)), haloRadius_(haloRadius), haloAlpha_(haloAlpha) {
    for (const Line& line : lines_) {
        const auto field = makeField(line, line.colour);
        lineWidths_.push_back(std::ceil(field->getTextWidth()));
        lineHeights_.push_back(std::ceil(field->getTextHeight()));
        width_ = std::max(width_, lineWidths_.back());
        height_ += lineHeights_.back();
    }
}

std::shared_ptr<vqmap::DisplayNode> LabelNode::build(double x, double y, Align align) const {
    auto node = std::make_shared<vqmap::DisplayNode>();
    node->setPosition(std::round(x), std::round(y));
    if (haloRadius_ > 0 && haloAlpha_ > 0) {
        // White copies of the text around a circle of the halo radius, plus the text itself.
        const int pad = static_cast<int>(std::ceil(haloRadius_)) + 2;
        auto pixels = std::make_shared<vqmap::BitmapData>(static_cast<int>(width_) + 2 * pad,
                                                          static_cast<int>(height_) + 2 * pad, true, 0);
        const uint32_t white = TileStyle::kHalo;
        const auto copy = stack(lines_, lineWidths_, lineHeights_, width_, align, &white);
        constexpr int kSteps = 16;
        for (int k = 0; k <= kSteps; ++k) {
            const double angle = 2 * std::numbers::pi * k / kSteps;
            const double r = k == kSteps ? 0 : haloRadius_;
            const vqmap::Matrix at(1, 0, 0, 1, pad + r * std::cos(angle), pad + r * std::sin(angle));
            pixels->draw(*copy, &at);
        }
        auto halo = std::make_shared<vqmap::Bitmap>(pixels);
        halo->setPosition(-pad, -pad);
        halo->setAlpha(haloAlpha_);
        node->addChild(halo);
    }
    node->addChild(stack(lines_, lineWidths_, lineHeights_, width_, align, nullptr));
    return node;
}

}  // namespace vqmap_bake

/*
 * Measures each text line in a field of its own at construction, then arranges those same fields
 * into one display node when build is called. Callers read the size in between, because a label
 * must be placed before its position is known. With a halo, build stamps the finished text into a
 * bitmap several times, recolours it and lays it beneath the text, so the halo's alpha applies
 * once to the whole image.
 */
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

std::shared_ptr<vqmap::TextField> makeField(const LabelNode::Line& line) {
    auto field = std::make_shared<vqmap::TextField>();
    vqmap::TextFormat format;
    format.font = TileStyle::kFont;
    format.size = line.size;
    format.color = line.colour;
    field->setDefaultTextFormat(format);
    field->setAutoSize(vqmap::TextFieldAutoSize::Left);
    field->setText(line.text);
    return field;
}

// The copies were drawn in the text's colours: their coverage is kept, their colour becomes the
// halo's (what white copies of the text would have drawn, pixel for pixel).
void whiten(vqmap::BitmapData& pixels) {
    pixels.lock();
    for (int y = 0; y < pixels.getHeight(); ++y) {
        for (int x = 0; x < pixels.getWidth(); ++x) {
            const uint32_t argb = pixels.getPixel32(x, y);
            // Coverage stays as it is, so soft glyph edges give a soft halo: 0x80123456 becomes
            // 0x80 with the colour of kHalo. Fully transparent pixels are left alone.
            if (argb >> 24) pixels.setPixel32(x, y, (argb & 0xFF000000u) | TileStyle::kHalo);
        }
    }
    pixels.unlock();
}

}  // namespace

LabelNode::LabelNode(std::vector<Line> lines, double haloRadius, double haloAlpha)
    : haloRadius_(haloRadius), haloAlpha_(haloAlpha) {
    for (const Line& line : lines) {
        fields_.push_back(makeField(line));
        // Rounding sizes up keeps the stacked tops and the alignment offsets on whole pixels.
        lineWidths_.push_back(std::ceil(fields_.back()->getTextWidth()));
        lineHeights_.push_back(std::ceil(fields_.back()->getTextHeight()));
        width_ = std::max(width_, lineWidths_.back());
        height_ += lineHeights_.back();
    }
}

std::shared_ptr<vqmap::DisplayNode> LabelNode::build(double x, double y, Align align) && {
    // The text lines stacked from the top, each placed by the alignment.
    auto text = std::make_shared<vqmap::DisplayNode>();
    double top = 0;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        double left = 0;
        // Half pixels are rounded away: a 60 pixel line in a 101 pixel block starts at 21, not
        // 20.5.
        if (align == Align::Centre) left = std::round((width_ - lineWidths_[i]) / 2);
        if (align == Align::Right) left = width_ - lineWidths_[i];
        // The field insets its text by the gutter, so the field is shifted back for the glyphs to
        // start at (left, top).
        fields_[i]->setPosition(left - vqmap::TextField::kGutter, top - vqmap::TextField::kGutter);
        text->addChild(fields_[i]);
        top += lineHeights_[i];
    }
    auto node = std::make_shared<vqmap::DisplayNode>();
    node->setPosition(std::round(x), std::round(y));
    if (haloRadius_ > 0 && haloAlpha_ > 0) {
        // Copies of the text around a circle of the halo radius, plus one in its place, whitened.
        const int pad = static_cast<int>(std::ceil(haloRadius_)) + 2;
        auto pixels = std::make_shared<vqmap::BitmapData>(static_cast<int>(width_) + 2 * pad,
                                                          static_cast<int>(height_) + 2 * pad, true, 0);
        constexpr int kSteps = 16;
        for (int k = 0; k <= kSteps; ++k) {
            const double angle = 2 * std::numbers::pi * k / kSteps;
            // The last step would repeat angle 0, so its radius is 0 instead and it fills the
            // middle.
            const double r = k == kSteps ? 0 : haloRadius_;
            const vqmap::Matrix at(1, 0, 0, 1, pad + r * std::cos(angle), pad + r * std::sin(angle));
            pixels->draw(*text, &at);
        }
        whiten(*pixels);
        auto halo = std::make_shared<vqmap::Bitmap>(pixels);
        // Undoes the pad added in the drawing matrix, so the copies surround the text added next.
        halo->setPosition(-pad, -pad);
        halo->setAlpha(haloAlpha_);
        node->addChild(halo);
    }
    node->addChild(text);
    return node;
}

}  // namespace vqmap_bake

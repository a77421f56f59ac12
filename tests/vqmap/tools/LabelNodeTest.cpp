/*
 * Draws labels in two ways and demands identical pixels. The reference builds a new text field for
 * each use of a line, stamps white copies into a bitmap for the halo and lays coloured fields on
 * top; the other picture comes from LabelNode itself. Both are painted at the same place on the
 * same background and compared pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "LabelNode.hpp"
#include "TileStyle.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap_bake {
namespace {

// Side of the square canvas in pixels, shared by the painting and the comparison.
constexpr int kSide = 160;

// Halo and ink fields differ only in the colour passed in, so both copies of a line have the same
// size and shape.
std::shared_ptr<vqmap::TextField> field(const LabelNode::Line& line, uint32_t colour) {
    auto f = std::make_shared<vqmap::TextField>();
    vqmap::TextFormat format;
    format.font = TileStyle::kFont;
    format.size = line.size;
    format.color = colour;
    f->setDefaultTextFormat(format);
    f->setAutoSize(vqmap::TextFieldAutoSize::Left);
    f->setText(line.text);
    return f;
}

// The label as drawn by separate text fields: white copies for the halo, coloured ones on top.
std::shared_ptr<vqmap::DisplayNode> drawnApart(const std::vector<LabelNode::Line>& lines, const LabelNode& label,
                                               LabelNode::Align align) {
    const auto stack = [&](bool white) {
        auto node = std::make_shared<vqmap::DisplayNode>();
        double top = 0;
        for (const LabelNode::Line& line : lines) {
            auto f = field(line, white ? TileStyle::kHalo : line.colour);
            const double width = std::ceil(f->getTextWidth());
            double left = 0;
            if (align == LabelNode::Align::Centre) left = std::round((label.getWidth() - width) / 2);
            if (align == LabelNode::Align::Right) left = label.getWidth() - width;
            // Taking off the gutter puts the text itself, not the edge of its field, at the
            // computed place.
            f->setPosition(left - vqmap::TextField::kGutter, top - vqmap::TextField::kGutter);
            top += std::ceil(f->getTextHeight());
            node->addChild(f);
        }
        return node;
    };
    // Room on every side for the halo's reach, rounded up, and two pixels more.
    const int pad = static_cast<int>(std::ceil(TileStyle::kHaloRadius)) + 2;
    auto pixels = std::make_shared<vqmap::BitmapData>(static_cast<int>(label.getWidth()) + 2 * pad,
                                                      static_cast<int>(label.getHeight()) + 2 * pad, true, 0);
    const auto copy = stack(true);
    // Steps 0 to 15 put copies on a circle, 22.5 degrees apart; step 16 has radius 0 and fills the
    // middle.
    for (int k = 0; k <= 16; ++k) {
        const double angle = 2 * std::numbers::pi * k / 16, r = k == 16 ? 0 : TileStyle::kHaloRadius;
        const vqmap::Matrix at(1, 0, 0, 1, pad + r * std::cos(angle), pad + r * std::sin(angle));
        pixels->draw(*copy, &at);
    }
    auto node = std::make_shared<vqmap::DisplayNode>();
    auto halo = node->addChild(std::make_shared<vqmap::Bitmap>(pixels));
    // Undoes the padding, so halo and coloured text share one origin.
    halo->setPosition(-pad, -pad);
    // The copies are already merged in one bitmap, so the alpha applies once and overlaps do not
    // grow denser.
    halo->setAlpha(TileStyle::kHaloAlpha);
    node->addChild(stack(false));
    return node;
}

std::shared_ptr<vqmap::BitmapData> paint(const vqmap::DisplayNode& node) {
    auto target = std::make_shared<vqmap::BitmapData>(kSide, kSide, false, 0xFF8AB4D8);  // sea blue
    // The fractional offsets make the comparison cover positions between whole pixels.
    const vqmap::Matrix at(1, 0, 0, 1, 20.3, 30.6);
    target->draw(node, &at);
    return target;
}

// Laying each line out once (one text field measured, whitened into the halo and shown) must
// give the pixels of separate fields per use, so baked tiles stay byte for byte the same.
TEST(LabelNode, OneLayoutPerLineDrawsWhatSeparateFieldsDraw) {
    struct Row {
        const char* name;
        std::vector<LabelNode::Line> lines;
        LabelNode::Align align;
    };
    const Row rows[] = {
        {"one Han line, left", {{"臺北市", 15, TileStyle::kText}}, LabelNode::Align::Left},
        {"Han over roman, centred",
         {{"內湖", 13, TileStyle::kText}, {"Neihu", 10, TileStyle::kText}},
         LabelNode::Align::Centre},
        {"light colour, right",
         {{"Wanhua 萬華", 12, TileStyle::kDivisionText}, {"x", 9, 0xC03020}},
         LabelNode::Align::Right},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelNode label(row.lines, TileStyle::kHaloRadius, TileStyle::kHaloAlpha);
        // Must come before the next line: the reference reads the label's width and height, and
        // build is called on the label as an rvalue, after which it is not used again.
        const auto expected = paint(*drawnApart(row.lines, label, row.align));
        const auto actual = paint(*std::move(label).build(0, 0, row.align));
        int differing = 0, inked = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                differing += actual->getPixel32(x, y) != expected->getPixel32(x, y);
                // Counts pixels of the reference that differ from the background, because two
                // empty pictures would also agree.
                inked += expected->getPixel32(x, y) != 0xFF8AB4D8;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 100) << "the label was drawn";
    }
}

}  // namespace
}  // namespace vqmap_bake

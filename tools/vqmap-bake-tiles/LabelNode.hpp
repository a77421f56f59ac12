#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vqmap {
class DisplayNode;
class TextField;
}  // namespace vqmap

namespace vqmap_bake {

// A label of one or more centred, left- or right-aligned text lines over a soft white halo,
// built once and drawn into every tile it touches. The halo is rendered into a bitmap first so
// that its overlapping strokes do not add up their opacity. Each line is laid out once, at
// construction: the same text field is measured, drawn whitened into the halo and then shown.
class LabelNode {
public:
    enum class Align { Left, Centre, Right };
    struct Line {
        std::string text;  // UTF-8
        double size;       // pixels
        uint32_t colour;
    };

    LabelNode(std::vector<Line> lines, double haloRadius, double haloAlpha);

    // The text block, without halo.
    double getWidth() const { return width_; }
    double getHeight() const { return height_; }
    // A node with the text block's top-left corner at (x, y), in whole pixels. Once only: the
    // label's text fields move into the node.
    std::shared_ptr<vqmap::DisplayNode> build(double x, double y, Align align) &&;

private:
    std::vector<std::shared_ptr<vqmap::TextField>> fields_;
    std::vector<double> lineWidths_;
    std::vector<double> lineHeights_;
    double haloRadius_;
    double haloAlpha_;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace vqmap_bake

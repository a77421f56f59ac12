#pragma once

#include <optional>
#include <vector>

#include "LabelNode.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap_bake {

// Greedy label placement in one coordinate space (a level's global pixels): each label takes the
// first free position it is offered, in the order the labels come; later labels give way.
class LabelPlacer {
public:
    struct Placement {
        vqmap::Rect box;  // the text block
        LabelNode::Align align;
    };

    // padding: the free space kept between two labels.
    explicit LabelPlacer(double padding) : padding_(padding) {}

    // Something labels must not cover (a place's dot); labels may come up to its edge.
    void block(const vqmap::Rect& area) { obstacles_.push_back(area); }
    // Right, left, above, below the dot of the given radius, with a gap; none when all collide.
    std::optional<Placement> placeBesideDot(vqmap::Point dot, double radius, double width, double height);
    // Centred on the point, else shifted down or up by whole heights (up to two); none when
    // all collide.
    std::optional<Placement> placeCentred(vqmap::Point at, double width, double height);

private:
    bool tryTake(const vqmap::Rect& box);

    double padding_;
    std::vector<vqmap::Rect> obstacles_;
    std::vector<vqmap::Rect> labels_;
};

}  // namespace vqmap_bake

#pragma once

#include <vector>

namespace vqmap {

// An axis-aligned box of screen pixels, edges shared by two boxes not counted as overlap.
struct LabelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool overlaps(const LabelBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The boxes placed labels hold on screen, in a grid of cells so a query looks only at its
// neighbours. Boxes beyond the grid's area go to its edge cells: still found, only slower.
class CollisionIndex {
public:
    static constexpr double kCell = 64;  // pixels

    // The grid covers the area [left, left + width) x [top, top + height).
    CollisionIndex(double left, double top, double width, double height);

    bool collides(const LabelBox& box) const;
    bool collidesAny(const std::vector<LabelBox>& boxes) const;
    void insert(const LabelBox& box);
    std::size_t size() const { return boxes_.size(); }

private:
    int column(double x) const;
    int row(double y) const;

    double left_, top_;
    int columns_, rows_;
    std::vector<LabelBox> boxes_;
    std::vector<std::vector<unsigned>> cells_;  // indexes into boxes_
};

}  // namespace vqmap

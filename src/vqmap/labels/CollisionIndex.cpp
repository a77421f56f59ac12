/*
 * Finds overlaps among label boxes with a uniform grid: insert files a box's index under each cell
 * it touches, and collides compares a new box only with those filed in the cells it touches
 * itself.
 */
#include "vqmap/labels/CollisionIndex.hpp"

#include <algorithm>
#include <cmath>

namespace vqmap {

// At least one column and row, so that the clamps below have a valid range even for an empty area.
CollisionIndex::CollisionIndex(double left, double top, double width, double height)
    : left_(left),
      top_(top),
      columns_(std::max(1, static_cast<int>(std::ceil(width / kCell)))),
      rows_(std::max(1, static_cast<int>(std::ceil(height / kCell)))),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

// Boxes beyond the grid fall into its border cells, on insertion and query alike, so two that
// overlap out there still share a cell.
int CollisionIndex::column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - left_) / kCell)), 0, columns_ - 1);
}

int CollisionIndex::row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - top_) / kCell)), 0, rows_ - 1);
}

bool CollisionIndex::collides(const LabelBox& box) const {
    for (int r = row(box.top); r <= row(box.bottom); ++r) {
        for (int c = column(box.left); c <= column(box.right); ++c) {
            for (unsigned i : cells_[static_cast<std::size_t>(r * columns_ + c)]) {
                if (boxes_[i].overlaps(box)) return true;
            }
        }
    }
    return false;
}

bool CollisionIndex::collidesAny(const std::vector<LabelBox>& boxes) const {
    return std::any_of(boxes.begin(), boxes.end(), [this](const LabelBox& b) { return collides(b); });
}

void CollisionIndex::insert(const LabelBox& box) {
    const auto index = static_cast<unsigned>(boxes_.size());
    boxes_.push_back(box);
    for (int r = row(box.top); r <= row(box.bottom); ++r) {
        for (int c = column(box.left); c <= column(box.right); ++c) {
            cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(index);
        }
    }
}

}  // namespace vqmap

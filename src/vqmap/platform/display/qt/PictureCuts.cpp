/*
 * Splits a picture into rectangles that do not overlap, each marked as wholly opaque or as needing
 * blending, and leaves out transparent parts where it can. The constructor does all the work, in a
 * fixed order: it sorts every block of pixels into empty, partial or full, takes the largest full
 * rectangle made of whole cells, then cuts up each remaining cell that holds anything. Those later
 * steps read only the block table, never the image again, and count in blocks; pixels() turns a
 * result back into picture coordinates as it is stored.
 */
#include "vqmap/platform/display/qt/PictureCuts.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vqmap {

namespace {

// Whether the pixels of a premultiplied rectangle are all transparent (0), mixed (1) or all opaque (2).
int coverOf(const QImage& image, const QRect& area) {
    // The alpha is read from the top byte of 32-bit pixels, so the picture must have such a
    // format. The numbers returned are cast straight to Cover and must match its order.
    bool any = false, all = true;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t alpha = line[x] >> 24;
            any |= alpha != 0;
            all &= alpha == 0xFF;
        }
        if (any && !all) return 1;
    }
    return all ? 2 : (any ? 1 : 0);
}

}  // namespace

// Block counts round up, so the last column or row may be narrower: 100 pixels in blocks of 16
// make 7 columns, the last 4 pixels wide.
PictureCuts::PictureCuts(const QImage& picture, int cell, int block)
    : width_(picture.width()),
      height_(picture.height()),
      block_(block),
      columns_((width_ + block - 1) / block),
      rows_((height_ + block - 1) / block) {
    covers_.reserve(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column)
            covers_.push_back(static_cast<Cover>(coverOf(picture, pixels(QRect(column, row, 1, 1)))));
    opaque_ = std::all_of(covers_.begin(), covers_.end(), [](Cover c) { return c == Cover::Full; });
    // Must come to at least 1, as the loops below advance by it and largestFull divides by it.
    const int cellBlocks = cell / block;
    const QRect grid(0, 0, columns_, rows_);
    const QRect solid = largestFull(grid, cellBlocks);
    if (!solid.isEmpty()) {
        solid_ = pixels(solid);
        pieces_.push_back(Piece{solid_, true});
    }
    for (int top = 0; top < rows_; top += cellBlocks) {
        for (int left = 0; left < columns_; left += cellBlocks) {
            const QRect cells = QRect(left, top, cellBlocks, cellBlocks) & grid;
            // The solid rectangle is made of whole cells: a cell lies in it or apart from it.
            if (solid.contains(cells) || coverOver(cells) == Cover::Empty) continue;
            cut(cells, cellBlocks);
        }
    }
}

void PictureCuts::cut(const QRect& cell, int cellBlocks) {
    // A wholly covered rectangle of a quarter of the cell or more is copied, not blended; a smaller
    // one would cost more pieces to paint than the blending it saves.
    const QRect inner = largestFull(cell, 1);
    // With cells of 4 by 4 blocks, a 2 by 2 rectangle is cut out (4 * 4 = 16), a 3 by 1 one is not
    // (12 < 16). An empty one gives 0 and also keeps the cell whole.
    if (inner.width() * inner.height() * 4 < cellBlocks * cellBlocks) {
        keep(cell);
        return;
    }
    pieces_.push_back(Piece{pixels(inner), true});
    // The strips above and below take the cell's full width, those at the sides only the inner
    // rows, so none overlap. Where inner touches the cell's edge the strip is empty and keep drops
    // it.
    keep(QRect(QPoint(cell.left(), cell.top()), QPoint(cell.right(), inner.top() - 1)));        // above
    keep(QRect(QPoint(cell.left(), inner.bottom() + 1), QPoint(cell.right(), cell.bottom())));  // below
    keep(QRect(QPoint(cell.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())));    // left
    keep(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(cell.right(), inner.bottom())));  // right
}

void PictureCuts::keep(const QRect& blocks) {
    const QRect drawn = nonEmpty(blocks);
    if (drawn.isEmpty()) return;
    pieces_.push_back(Piece{pixels(drawn), coverOver(drawn) == Cover::Full});
}

// Full and empty blocks together count as partial. An empty area would come out as full, so
// callers pass only areas with blocks in them.
PictureCuts::Cover PictureCuts::coverOver(const QRect& area) const {
    bool any = false, all = true;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        for (int column = area.left(); column <= area.right(); ++column) {
            const Cover c = covers_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                    static_cast<std::size_t>(column)];
            if (c == Cover::Partial) return Cover::Partial;
            any |= c == Cover::Full;
            all &= c == Cover::Full;
        }
    }
    return all ? Cover::Full : (any ? Cover::Partial : Cover::Empty);
}

QRect PictureCuts::nonEmpty(const QRect& area) const {
    // Starts inside out, so an area without any drawn block ends with left > right.
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1, bottom = area.top() - 1;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        for (int column = area.left(); column <= area.right(); ++column) {
            if (covers_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                        static_cast<std::size_t>(column)] == Cover::Empty)
                continue;
            left = std::min(left, column), top = std::min(top, row);
            right = std::max(right, column), bottom = std::max(bottom, row);
        }
    }
    return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// Works on squares of step blocks laid from the area's corner; size is compared in squares, so one
// cropped at the far edge counts as a whole one.
QRect PictureCuts::largestFull(const QRect& area, int step) const {
    if (area.isEmpty()) return QRect();
    const int columns = (area.width() + step - 1) / step, rows = (area.height() + step - 1) / step;
    std::vector<int> heights(static_cast<std::size_t>(columns) + 1, 0);  // covered squares up to this row; a 0 sentinel
    std::vector<int> stack;
    QRect best;  // in squares
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            const QRect square = QRect(area.left() + c * step, area.top() + row * step, step, step) & area;
            auto& height = heights[static_cast<std::size_t>(c)];
            height = coverOver(square) == Cover::Full ? height + 1 : 0;
        }
        // The largest rectangle under the histogram of heights, by a stack of rising heights.
        stack.clear();
        // Heights 2, 1, 2 give areas 2, then 3 for the row of height 1 across all three columns,
        // once the sentinel empties the stack.
        for (int c = 0; c <= columns; ++c) {
            while (!stack.empty() &&
                   heights[static_cast<std::size_t>(stack.back())] >= heights[static_cast<std::size_t>(c)]) {
                const int height = heights[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (height * (c - left) > best.width() * best.height())
                    best = QRect(left, row - height + 1, c - left, height);
            }
            stack.push_back(c);
        }
    }
    if (best.isEmpty()) return QRect();
    // Crops back to the area: with 10 blocks and a step of 4, squares 1 to 2 end at min(12, 10),
    // giving blocks 4 to 9.
    const int right = std::min(area.left() + (best.right() + 1) * step, area.right() + 1);
    const int bottom = std::min(area.top() + (best.bottom() + 1) * step, area.bottom() + 1);
    return QRect(QPoint(area.left() + best.left() * step, area.top() + best.top() * step),
                 QPoint(right - 1, bottom - 1));
}

QRect PictureCuts::pixels(const QRect& blocks) const {
    const int left = blocks.left() * block_, top = blocks.top() * block_;
    const int right = std::min((blocks.right() + 1) * block_, width_),
              bottom = std::min((blocks.bottom() + 1) * block_, height_);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace vqmap

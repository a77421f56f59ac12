#include "vqmap/space/Cell.hpp"

#include <charconv>

#include "vqmap/space/Space.hpp"

namespace vqmap {

std::int32_t Cell::makeId(std::int32_t tileLevel, std::int32_t column, std::int32_t row) {
    // Unsigned arithmetic wraps by definition; the result is the same bit pattern the 32-bit
    // shifts and additions give.
    const std::uint32_t bits = (static_cast<std::uint32_t>(tileLevel) << 24) +
                               (static_cast<std::uint32_t>(column) << 12) + static_cast<std::uint32_t>(row);
    return static_cast<std::int32_t>(bits);
}

void Cell::setValue(const Space* space, std::int32_t column, std::int32_t row, std::int32_t tileLevel, double x,
                    double y) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, makeId(tileLevel, column, row));
    id.assign(text, result.ptr);  // at most 11 characters: stays in the string's own buffer
    m = column;
    n = row;
    level = tileLevel;
    px = x;
    py = y;
    if (space == nullptr) return;
    const double cx = space->getCenterX();
    const double cy = space->getCenterY();
    const double cm = space->getCenterM();
    const double cn = space->getCenterN();
    const double r = space->getCurrentPaperResolution();
    min = Coord{cx + (column - cm) * r, cy - (row + 1 - cn) * r};
    max = Coord{cx + (column + 1 - cm) * r, cy - (row - cn) * r};
}

}  // namespace vqmap

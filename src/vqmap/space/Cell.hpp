#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"

namespace vqmap {

class Space;

// One tile position of the grid: level, column m (eastwards), row n (southwards), its identifier
// and its corners in map units. Cells are pooled and reused, so setValue overwrites every field
// it owns; a holder of a cell on loan copies what it keeps.
class Cell {
public:
    // Decimal text of level * 2^24 + m * 2^12 + n in wrapping 32-bit arithmetic: unique within a
    // level while m and n stay below 4096. Always short enough to need no heap storage.
    std::string id;
    std::int32_t level = 0;
    std::int32_t m = 0;
    std::int32_t n = 0;
    // Pixel position of the top-left corner in the drawing layer's local coordinates.
    double px = 0;
    double py = 0;
    Coord min;  // bottom-left corner, map units
    Coord max;  // top-right corner, map units

    // Sets id, m, n, level, px, py; with a space, also the corners from its current paper
    // centre and resolution. Without one the corners keep their old values. Does not allocate.
    void setValue(const Space* space, std::int32_t column, std::int32_t row, std::int32_t tileLevel, double x,
                  double y);

    // The identifier's number, as setValue computes it.
    static std::int32_t makeId(std::int32_t tileLevel, std::int32_t column, std::int32_t row);
};

// Cells handed to layers; the cells are on loan for the duration of the call.
using CellList = std::vector<std::shared_ptr<Cell>>;

}  // namespace vqmap

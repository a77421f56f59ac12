#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vqmap {

class VQB;

// The "coordinates" member of one GeoJSON geometry, collected as its arrays open and close,
// before the geometry's "type" (which may come later in the object) says what they mean.
// Positions are arrays of two or more numbers (x, y and an altitude or more, which are dropped);
// every position must lie at the same depth, so "[[1, 2], 3]" is refused. ends[d] lists, for each
// closed array at depth d + 1 that holds arrays, the count of items of depth d + 2 closed so far
// (positions at the deepest level).
//
// Order of effects: openArray / number / closeArray as the parser reports them; each returns the
// reason of the first fault (nullptr while the text fits), and nothing more is taken after one.
class GeoJsonCoordinates {
public:
    // Deeper arrays than a MultiPolygon's (4) are refused at once, so no input grows the lists of ends.
    static constexpr std::size_t MAX_DEPTH = 4;

    void clear();
    const char* openArray();
    const char* number(double value);
    const char* closeArray();
    // Nothing may follow the outer array.
    bool complete() const { return closed_ && open_ == 0; }

    // Appends the geometry of that GeoJSON type ("Point" ... "MultiPolygon") to the buffer of its
    // kind (points, lines, faces): nodes, parts ended, faces ended; no geometry is ended. Empty
    // parts, rings and faces (and a face whose exterior is empty) are left out, and leftOut says
    // whether anything was, the whole geometry included. The reason when the nesting does not fit
    // the type.
    const char* appendTo(const std::string& type, VQB& points, VQB& lines, VQB& faces, bool& leftOut) const;

    std::size_t nodeCount() const { return xs_.size(); }

private:
    // Depth of the position arrays (1 for a Point), 0 until the first position closes.
    std::size_t positionDepth_ = 0;
    std::size_t open_ = 0;
    bool closed_ = false;
    // Values of the position being read, and how many (only the first two are kept).
    double values_[2] = {0, 0};
    std::size_t valueCount_ = 0;
    // Whether the innermost open array has held an array or a number.
    std::vector<std::uint8_t> holds_;
    std::vector<double> xs_, ys_;
    std::vector<std::int32_t> ends_[MAX_DEPTH];
    // Items closed so far at each depth (index depth - 1).
    std::size_t closedAt_[MAX_DEPTH + 1] = {};

    void appendNodes(VQB& vqb, std::size_t begin, std::size_t end) const;
    std::size_t itemEnd(std::size_t level, std::size_t item) const;
};

}  // namespace vqmap

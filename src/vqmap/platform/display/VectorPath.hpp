#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqmap {

// Sub-paths of straight segments, in the coordinates of whoever made them (a tile's units, map
// pixels); a RasterCanvas maps them to pixels. Plain data with no toolkit type, so a job of the
// worker pool can build one and hand it over. clear() keeps the capacity for the next path.
class VectorPath {
public:
    void moveTo(float x, float y) {
        starts_.push_back(static_cast<std::uint32_t>(xy_.size() / 2));
        closed_.push_back(false);
        xy_.push_back(x);
        xy_.push_back(y);
    }
    // A lineTo with no sub-path open starts one at the point.
    void lineTo(float x, float y) {
        if (starts_.empty()) {
            moveTo(x, y);
            return;
        }
        xy_.push_back(x);
        xy_.push_back(y);
    }
    // Closes the sub-path being drawn (a ring); does nothing without one.
    void close() {
        if (!closed_.empty()) closed_.back() = true;
    }
    void clear() {
        xy_.clear();
        starts_.clear();
        closed_.clear();
    }
    void reserve(std::size_t points, std::size_t parts) {
        xy_.reserve(points * 2);
        starts_.reserve(parts);
        closed_.reserve(parts);
    }

    bool isEmpty() const { return starts_.empty(); }
    std::size_t getPartCount() const { return starts_.size(); }
    std::size_t getPointCount() const { return xy_.size() / 2; }
    // Points of part i: [getPartStart(i), getPartEnd(i)), x at 2k and y at 2k + 1 of getCoords().
    std::size_t getPartStart(std::size_t part) const { return starts_[part]; }
    std::size_t getPartEnd(std::size_t part) const {
        return part + 1 < starts_.size() ? starts_[part + 1] : xy_.size() / 2;
    }
    bool isPartClosed(std::size_t part) const { return closed_[part]; }
    const std::vector<float>& getCoords() const { return xy_; }

private:
    std::vector<float> xy_;
    std::vector<std::uint32_t> starts_;
    std::vector<bool> closed_;
};

}  // namespace vqmap

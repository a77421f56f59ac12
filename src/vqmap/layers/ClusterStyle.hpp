#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/platform/display/TextFormat.hpp"

namespace vqmap {

class BitmapData;

// How a feature layer shows a cluster of points: a circle with a border and its label in the
// middle, both set by the application. A plain record.
struct ClusterStyle {
    // (least count, radius in pixels), by rising count: a cluster takes the radius of the last
    // step its count reaches (the first step's radius below it).
    std::vector<std::pair<std::uint32_t, double>> radii{{2, 14}, {10, 18}, {100, 23}, {1000, 28}, {10000, 34}};
    std::uint32_t fillColor = 0x206EC7;  // 0xRRGGBB
    double fillAlpha = 0.85;             // 0 to 1
    std::uint32_t lineColor = 0xFFFFFF;
    double lineWidth = 2;  // pixels; 0 draws no border
    TextFormat text{"Sans", 12, 0xFFFFFF, true, false};
    // The label of a count; the count in digits when not set.
    std::function<std::string(std::uint32_t count)> label;

    double radiusFor(std::uint32_t count) const;
    std::string labelFor(std::uint32_t count) const;
    // The circle and label of a cluster of that count, its centre in the middle of a square image
    // of even side.
    std::shared_ptr<BitmapData> drawMark(std::uint32_t count) const;
};

}  // namespace vqmap

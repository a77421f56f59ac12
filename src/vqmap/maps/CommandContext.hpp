#pragma once

#include <any>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

class Feature;

// The record the steps of one command run share: one step writes its result here, the next
// reads it. The command manager makes a fresh one for every command it starts.
struct CommandContext {
    Point point;  // last tapped stage point, pixels
    Coord coord;  // map coordinate of that tap
    // Drawing commands add at the front, query commands replace the list.
    std::vector<std::shared_ptr<Feature>> features;
    double measure = std::numeric_limits<double>::quiet_NaN();  // map units, or square units for areas
    std::string message;                                        // free for callers
    std::any extra;                                             // free for callers

    const std::any& getExtra() const { return extra; }
};

}  // namespace vqmap

#pragma once

#include <cstdint>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class TextField;

// One cell outline of a GridLayer: a one-pixel black square of the given size (truncated to
// whole pixels) with, optionally, the label "(m,n)@level" centred in it.
class Grid : public DisplayNode {
public:
    Grid(bool showLabel, std::int32_t m, std::int32_t n, std::int32_t level, double size);

    // The label, or null when it is not shown.
    const TextField* getLabel() const { return label_; }

private:
    TextField* label_ = nullptr;  // owned as a child
};

}  // namespace vqmap

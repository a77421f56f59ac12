#pragma once

#include <string>
#include <vector>

#include "vqmap/core/TypedArray.hpp"

namespace vqmap {

// Pieces of well-known text shared by the geometry classes (internal to geometries/).
namespace wkt {

// "(x1 y1, x2 y2, ...)" over the common prefix of the two lists, or "EMPTY" when it is empty.
std::string coordinateList(const TypedArray<double>& xs, const TypedArray<double>& ys);
// "(a, b, ...)", or "EMPTY" when there are no items.
std::string joined(const std::vector<std::string>& items);

}  // namespace wkt
}  // namespace vqmap

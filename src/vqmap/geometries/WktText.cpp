/*
 * Writes bracketed, comma-separated lists; joined can wrap the results of coordinateList to nest
 * them one level deeper.
 */
#include "vqmap/geometries/WktText.hpp"

#include <algorithm>

#include "vqmap/utils/NumberText.hpp"

namespace vqmap::wkt {

std::string coordinateList(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    // The shorter list sets the count: three xs with two ys, (1, 3, 5) and (2, 4), give "(1 2, 3
    // 4)".
    const std::size_t n = std::min(xs.vector.size(), ys.vector.size());
    if (n == 0) return "EMPTY";
    std::string text = "(";
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) text += ", ";
        text += formatNumber(xs.vector[i]) + " " + formatNumber(ys.vector[i]);
    }
    return text + ")";
}

std::string joined(const std::vector<std::string>& items) {
    if (items.empty()) return "EMPTY";
    std::string text = "(";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += items[i];
    }
    return text + ")";
}

}  // namespace vqmap::wkt

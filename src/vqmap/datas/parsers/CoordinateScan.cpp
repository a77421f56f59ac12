#include "vqmap/datas/parsers/CoordinateScan.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vqmap {

bool CoordinateScan::number(const char*& p, const char* end, double& value) {
    const char* start = p;
    const bool negative = start < end && *start == '-';
    if (start < end && (*start == '+' || *start == '-')) ++start;
    // from_chars alone would also take "inf" and "nan": a digit or a point must come first.
    if (start == end || !((*start >= '0' && *start <= '9') || *start == '.')) return false;
    double read = 0;
    const auto [next, ec] = std::from_chars(start, end, read, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(read)) return false;
    value = negative ? -read : read;
    p = next;
    return true;
}

}  // namespace vqmap

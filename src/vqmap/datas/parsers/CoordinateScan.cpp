#include "vqmap/datas/parsers/CoordinateScan.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace vqmap {

namespace {

constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimals ("121.526390") of at most 15 digits and no exponent, as coordinates mostly are:
// the digits and the power of ten are both exact doubles, so one division rounds correctly
// (Clinger 1990, the fast path). Anything else is left to from_chars.
bool fastDecimal(const char*& p, const char* end, double& value) {
    const char* q = p;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; q < end && isDigit(*q); ++q, ++count) digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && isDigit(*q); ++q, ++count, ++decimals) {
            digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
        }
    }
    if (count == 0 || count > 15 || (q < end && (*q == 'e' || *q == 'E'))) return false;
    value = static_cast<double>(digits) / POWERS_OF_TEN[decimals];
    p = q;
    return true;
}

}  // namespace

bool CoordinateScan::number(const char*& p, const char* end, double& value) {
    const char* start = p;
    const bool negative = start < end && *start == '-';
    if (start < end && (*start == '+' || *start == '-')) ++start;
    // from_chars alone would also take "inf" and "nan": a digit or a point must come first.
    if (start == end || !(isDigit(*start) || *start == '.')) return false;
    double read = 0;
    const char* next = start;
    if (!fastDecimal(next, end, read)) {
        const auto [stop, ec] = std::from_chars(start, end, read, std::chars_format::general);
        if (ec != std::errc() || !std::isfinite(read)) return false;
        next = stop;
    }
    value = negative ? -read : read;
    p = next;
    return true;
}

}  // namespace vqmap

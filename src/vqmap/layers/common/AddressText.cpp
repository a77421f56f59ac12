#include "vqmap/layers/common/AddressText.hpp"

#include <cmath>
#include <cstdint>

namespace vqmap {

std::string AddressText::zeroPad(double number, int width) {
    const double whole = std::trunc(number);
    const bool negative = whole < 0;
    // Cell numbers are far inside the 64-bit range; the cast guards only against NaN and infinity.
    const auto magnitude = std::isfinite(whole) ? static_cast<std::uint64_t>(std::fabs(whole)) : 0;
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string AddressText::replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace vqmap

#include "vqmap/utils/NumberText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vqmap {

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also for -0

    // Fixed notation in the ordinary range keeps "1200" from becoming "1.2e+03".
    const double magnitude = std::fabs(value);
    const auto format =
        (magnitude >= 1e-6 && magnitude < 1e21) ? std::chars_format::fixed : std::chars_format::scientific;
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    std::string text(buffer.data(), result.ptr);
    // to_chars pads the exponent to two digits ("1e-07"); the shortest form has none ("1e-7").
    if (const auto e = text.find('e'); e != std::string::npos && text[e + 2] == '0') text.erase(e + 2, 1);
    return text;
}

std::optional<double> parseLeadingNumber(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);  // from_chars takes no '+'
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Out of double range: keep the sign and the order of magnitude the text meant.
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

}  // namespace vqmap

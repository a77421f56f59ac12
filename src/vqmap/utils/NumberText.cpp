#include "vqmap/utils/NumberText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace vqmap {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether an unsigned decimal ("123.45e-6") is at least 1 in magnitude: from_chars reports
// overflow and underflow alike as out of range, and only the text tells them apart.
bool exceedsOne(std::string_view number) {
    std::size_t i = 0;
    long long order = 0;  // digits before the point, less leading zeros; or minus the zeros after it
    bool significant = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (significant || number[i] != '0') {
            significant = true;
            ++order;
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && isDigit(number[i]) && !significant; ++i) {
            if (number[i] == '0')
                --order;
            else
                significant = true;
        }
        while (i < number.size() && isDigit(number[i])) ++i;
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        const bool negativeExponent = i + 1 < number.size() && number[i + 1] == '-';
        for (i += negativeExponent || (i + 1 < number.size() && number[i + 1] == '+') ? 2 : 1;
             i < number.size() && isDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);  // far past any double
        if (negativeExponent) exponent = -exponent;
    }
    return order + exponent > 0;
}

// From 2^53 up every double is whole and fixed notation spells out its exact binary value
// ("1152921504606846976" for 2^60); the shortest significant digits padded with zeros up to
// the decimal point read back as the same double ("1152921504606847000"). Below 1e21 only.
std::string wholeFromShortestDigits(double value) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');  // "-1.152921504606847e+18": the exponent is positive here
    int exponent = 0;
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    std::string whole;
    for (char c : text.substr(0, e)) {
        if (c != '.') whole += c;
    }
    const std::size_t width = (value < 0 ? 1U : 0U) + static_cast<std::size_t>(exponent) + 1;
    whole.append(width - std::min(width, whole.size()), '0');
    return whole;
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also for -0

    // Fixed notation in the ordinary range keeps "1200" from becoming "1.2e+03".
    const double magnitude = std::fabs(value);
    if (magnitude >= 0x1p53 && magnitude < 1e21) return wholeFromShortestDigits(value);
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
    // Digits or a point must follow one optional sign, or the word formatNumber writes for
    // infinities: from_chars alone would also read "inf" and "nan" (so "information" gave
    // infinity), and it takes no '+'.
    const bool negative = text.front() == '-';
    const std::string_view unsignedText = text.substr(negative || text.front() == '+' ? 1 : 0);
    if (unsignedText.starts_with("Infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (unsignedText.empty() ||
        !(unsignedText.front() == '.' || (unsignedText.front() >= '0' && unsignedText.front() <= '9')))
        return std::nullopt;
    double value = 0;
    auto result = std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), value);
    if (result.ec == std::errc::invalid_argument) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Out of double range: keep the sign and the order of magnitude the text meant.
        value = exceedsOne(unsignedText.substr(0, static_cast<std::size_t>(result.ptr - unsignedText.data())))
                    ? HUGE_VAL
                    : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace vqmap

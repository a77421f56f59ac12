#include "lorvane/utils/ValueText.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "vqmap/utils/NumberCast.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace lorvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Hexadecimal digits at the start of text as a real (exact up to 2^53), with how many were read.
double leadingHex(std::string_view text, std::size_t& count) {
    double value = 0;
    count = 0;
    while (count < text.size() && vqmap::hexDigit(text[count]) >= 0)
        value = value * 16 + vqmap::hexDigit(text[count++]);
    return value;
}

// Truncated and wrapped modulo 2^32, as an unsigned 32-bit number; NaN and infinities give 0.
std::uint32_t toUint32(double v) { return static_cast<std::uint32_t>(vqmap::toInt32(v)); }

// Length of the decimal number that makes up the start of text: sign, digits, fraction,
// exponent, or "Infinity"; 0 when there is none.
std::size_t decimalLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // The sign is part of the length: "-Infinity" gives 1 + 8 = 9.
    if (text.substr(i).starts_with("Infinity")) return i + 8;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // "5." and ".5" pass with one digit each; "-" or "." alone is no number.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // An exponent counts only with a digit in it: "1e+" keeps length 1, which readUnsigned
        // then refuses as 1 is not 3.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > start) i = j;
    }
    return i;
}

}  // namespace

std::uint32_t ValueText::readUnsigned(std::string_view text) {
    text = vqmap::trimBlanks(text);
    if (text.empty()) return 0;
    if (hasHexPrefix(text)) {
        std::size_t count = 0;
        const double value = leadingHex(text.substr(2), count);
        // A bare "0x" fails the first test and "0x1G" the second (1 digit read of 2).
        return count > 0 && count == text.size() - 2 ? toUint32(value) : 0;
    }
    if (decimalLength(text) != text.size()) return 0;
    const std::optional<double> value = vqmap::parseLeadingNumber(text);
    return value ? toUint32(*value) : 0;
}

std::int32_t ValueText::readInteger(std::string_view text) {
    std::string_view rest = vqmap::trimBlanks(text);
    // The sign is taken off before the prefix test, so "-0x10" gives -16 here, whereas
    // readUnsigned gives 0 for it.
    double sign = 1;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        if (rest[0] == '-') sign = -1;
        rest.remove_prefix(1);
    }
    std::size_t count = 0;
    double value = 0;
    if (hasHexPrefix(rest)) {
        value = leadingHex(rest.substr(2), count);
    } else {
        while (count < rest.size() && isDigit(rest[count])) value = value * 10 + (rest[count++] - '0');
    }
    return count > 0 ? vqmap::toInt32(sign * value) : 0;
}

double ValueText::readReal(std::string_view text) {
    return vqmap::parseLeadingNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace lorvane

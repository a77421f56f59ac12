// Number text both ways. Reading: any text's leading number, when there is one, is what the C
// library's strtod reads from the same plain decimal text, and it writes back to text that reads
// as the same value. Writing: the input's first eight bytes as a double come back unchanged
// (NaN aside, which has no number to read back), in fixed notation in the ordinary range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace {

using vqmap::formatNumber;
using vqmap::parseLeadingNumber;

void require(bool condition) {
    if (!condition) std::abort();
}

bool sameValue(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// strtod agrees with the reader only on plain decimal text: it also reads hexadecimal, "inf" and
// "nan", skips more kinds of blank, and follows the locale (the C locale here: no Qt application).
bool isPlainDecimal(std::string_view text) {
    return text.find_first_not_of("0123456789.eE+- \t\r\n") == std::string_view::npos;
}

void checkAgainstStrtod(std::string_view text, std::optional<double> read) {
    const std::string copy(text);
    const char* start = copy.c_str() + copy.find_first_not_of(" \t\r\n");
    char* end = nullptr;
    const double expected = std::strtod(start, &end);
    if (end == start) {
        require(!read);
        return;
    }
    // Out of range too: an infinity beyond the largest double, a subnormal or a signed zero below.
    require(read.has_value() && sameValue(*read, expected));
}

void checkRoundTrip(double value) {
    const std::string text = formatNumber(value);
    if (std::isnan(value)) {
        require(text == "NaN");
        return;
    }
    const std::optional<double> back = parseLeadingNumber(text);
    require(back.has_value() && *back == value);  // -0 writes as "0"
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) require(text.find('e') == std::string::npos);
    require(text.find_first_not_of("0123456789.e+-NaInfity") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vqmap::fuzz::asText(data, size);
    const std::optional<double> read = parseLeadingNumber(text);
    if (isPlainDecimal(text) && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        checkAgainstStrtod(text, read);
    }
    if (read) checkRoundTrip(*read);

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        checkRoundTrip(value);
    }
    return 0;
}

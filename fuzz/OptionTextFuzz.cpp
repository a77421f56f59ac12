// Option texts, as a settings file hands them to layers and styles. Each input line is
// "key=value" (a line without "=" is a key given without a value); the first letter of the key
// picks the reader: i getInt, f getFloat, c getColor, b getBool, anything else getString. Each
// read takes its key out of the record, honours its limits, and a text that is a plain decimal
// number reads as the value strtod gives for the whole text.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace {

using vqmap::InitObject;
using vqmap::OptionLimits;
using vqmap::OptionRecord;
using vqmap::OptionValue;

void require(bool condition) {
    if (!condition) std::abort();
}

// The number of an option text by the documented rule, for plain decimal texts only (strtod also
// reads hexadecimal floats, "inf" and "nan"); nothing when the rule leaves it open (out of range).
std::optional<double> expectedNumber(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return 0.0;
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
    if (trimmed.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(trimmed.c_str(), &end);
    if (errno == ERANGE) return std::nullopt;
    return end == trimmed.c_str() + trimmed.size() ? value : std::nan("");
}

void checkNumber(const OptionValue& value) {
    const std::string* text = value.asText();
    if (text == nullptr) return;
    const std::optional<double> expected = expectedNumber(*text);
    if (!expected) return;
    const double got = value.toNumber();
    require(std::isnan(*expected) ? std::isnan(got) : got == *expected && std::signbit(got) == std::signbit(*expected));
}

void readOne(InitObject& reader, const std::string& key, const OptionValue& value) {
    const OptionLimits limits{-10.0, 1000.0};
    switch (key.empty() ? 's' : key.front()) {
        case 'i': {
            const std::int32_t got = reader.getInt(key, 7, &limits);
            require(got >= -10 && got <= 1000);
            break;
        }
        case 'f': {
            const double got = reader.getFloat(key, 7, &limits);
            require(std::isnan(got) || (got >= -10 && got <= 1000));
            break;
        }
        case 'c':
            reader.getColor(key, 0x123456);
            break;
        case 'b': {
            const auto text = value.toText();
            require(reader.getBool(key, false) == (text && (*text == "true" || *text == "yes")));
            break;
        }
        default:
            require(reader.getString(key, "fallback") == value.toText());
            break;
    }
    require(!reader.getParams()->has(key));                                 // taken by the first read
    require(reader.getString(key, "fallback") == std::string("fallback"));  // the second gets the default
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OptionRecord record;
    std::string_view rest = vqmap::fuzz::asText(data, size);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            record.set(std::string(line), std::nullopt);
        else
            record.set(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    const OptionRecord given = record;
    InitObject reader(&record);
    for (const auto& [key, value] : given) {
        checkNumber(value);
        readOne(reader, key, value);
    }
    require(record.empty());
    return 0;
}

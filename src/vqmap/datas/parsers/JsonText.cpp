/*
 * Builds compact JSON from events, with needComma_ as the only memory of what came before. For
 * {"a":1,"b":[]} the value 1 sets it, so the key "b" gets a comma, while the key itself clears it
 * for the bracket that follows. The caller must pair open and close and give matching brackets, as
 * neither is checked.
 */
#include "vqmap/datas/parsers/JsonText.hpp"

#include <charconv>

namespace vqmap {

void JsonText::clear() {
    text_.clear();
    depth_ = 0;
    needComma_ = false;
}

void JsonText::separate() {
    if (needComma_) text_ += ',';
}

void JsonText::scalar(std::string_view written) {
    separate();
    text_ += written;
    needComma_ = true;
}

void JsonText::integer(std::int64_t value) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars has room enough.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonText::unsignedInteger(std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonText::string(std::string_view value) {
    separate();
    quoted(value);
    needComma_ = true;
}

void JsonText::key(std::string_view name) {
    separate();
    quoted(name);
    text_ += ':';
    needComma_ = false;
}

void JsonText::open(char bracket) {
    separate();
    text_ += bracket;
    ++depth_;
    needComma_ = false;
}

void JsonText::close(char bracket) {
    text_ += bracket;
    --depth_;
    // Set even after an empty container, since the container is itself a finished value.
    needComma_ = true;
}

// The parser has checked the UTF-8; only quotes, backslashes and control characters need escapes.
void JsonText::quoted(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    text_ += '"';
    for (const char c : value) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (byte < 0x20) {
            text_ += "\\u00";
            text_ += hex[byte >> 4];
            text_ += hex[byte & 0xF];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

}  // namespace vqmap

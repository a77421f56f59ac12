/*
 * Classifies, folds and escapes text byte by byte, with no call that consults a locale. Case
 * folding changes only ASCII letters and both case-blind comparisons are built on it, so bytes
 * from 0x80 up must match exactly. The message quoting rests on the UTF-8 length check, whose
 * result decides whether bytes are copied, escaped or left behind the cut. A trimmed view still
 * points into the caller's text, so it is valid only as long as that text.
 */
#include "vqmap/utils/Text.hpp"

#include <algorithm>

namespace vqmap {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void appendEscapedByte(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return upper(x) == upper(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a short text, so "ab" against the prefix "abc" compares unequal
    // lengths and gives false.
    return equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    // Where char is signed, a byte such as 0xC3 would be negative and pass the test for ASCII,
    // hence the cast.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 could begin only overlong forms of ASCII, and 0x80 to 0xBF are continuation
    // bytes, so neither range is accepted as a first byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // E0 80 80 to E0 9F BF would spell values below U+0800, which fit in two bytes; the raised
        // bound refuses them.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first: it keeps byte(1) from reading past the end of a truncated
    // sequence.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
    }
    return length;
}

std::string quoteForMessage(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        // The limit counts input bytes, not the longer escaped output. With maxBytes 4, "abc"
        // followed by a two-byte character stops after "abc", since 3 + 2 exceeds 4. An invalid
        // byte has length 0 but counts as one, here and in the advance below, so the loop makes
        // progress.
        if (i + std::max<std::size_t>(length, 1) > maxBytes) break;
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F) steer terminals as much as the C0 ones do.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0) {
            appendEscapedByte(out, c);
        } else if (c1) {
            appendEscapedByte(out, c);
            appendEscapedByte(out, static_cast<unsigned char>(text[i + 1]));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            appendEscapedByte(out, c);
        } else {
            out.append(text.substr(i, length));
        }
        i += std::max<std::size_t>(length, 1);
    }
    if (i < text.size()) out += "\xE2\x80\xA6";  // …
    out += '"';
    return out;
}

}  // namespace vqmap

/*
 * Turns attribute keys into XML names and back. GmlNames::toXmlName takes the key one UTF-8
 * sequence at a time and copies or escapes it, and fromXmlName looks for an escape at each
 * position and copies what is none. Both rely on the same escape form, so a change on one side
 * needs its match on the other, or names already written no longer give their keys back.
 */
#include "vqmap/datas/parsers/GmlNames.hpp"

#include <cstdint>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// XML 1.0 (fifth edition) NameStartChar, without the colon.
bool isNameStart(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(std::uint32_t c) {
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Expects exactly one complete sequence of 1 to 4 bytes and checks nothing itself. The bytes E5 90
// 8D give 0x5000 | 0x400 | 0x0D, which is U+540D.
std::uint32_t decodeUtf8(std::string_view bytes) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    switch (bytes.size()) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
        case 3:
            return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        default:
            return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    }
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendEscape(std::string& out, std::uint32_t c) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const int digits = c > 0xFFFF ? 8 : 4;
    out += "_x";
    // Takes the hex digits from the highest down: a colon, 0x3A, becomes "_x003A_".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(c >> shift) & 0xF];
    out += '_';
}

// The code point of an escape "_xHHHH_" or "_xHHHHHHHH_" at the start of text, and its length.
bool readEscape(std::string_view text, std::uint32_t& c, std::size_t& length) {
    // The two lengths cannot be confused: where the short form has its closing "_", the long one
    // has its fifth digit.
    for (std::size_t digits : {std::size_t{4}, std::size_t{8}}) {
        if (text.size() < digits + 3 || text[0] != '_' || text[1] != 'x' || text[digits + 2] != '_') continue;
        std::uint32_t value = 0;
        bool hex = true;
        for (std::size_t i = 2; i < digits + 2 && hex; ++i) {
            const int digit = hexDigit(text[i]);
            hex = digit >= 0;
            value = value * 16 + static_cast<std::uint32_t>(hex ? digit : 0);
        }
        // Eight hex digits fit the 32-bit value without overflow, but may lie beyond the last code
        // point.
        if (!hex || value > 0x10FFFF) continue;
        c = value;
        length = digits + 3;
        return true;
    }
    return false;
}

}  // namespace

std::string GmlNames::toXmlName(std::string_view key) {
    // No other key gives this name, because the "_" of a real "_x_" key is escaped, making
    // "_x005F_x_".
    if (key.empty()) return "_x_";
    std::string name;
    name.reserve(key.size());
    for (std::size_t i = 0; i < key.size();) {
        const std::size_t length = utf8SequenceLength(key.substr(i));
        if (length == 0) {
            // The byte 0xFF becomes "_xDCFF_". Just this one byte is consumed, so reading resumes
            // at the next one.
            appendEscape(name, 0xDC00u + static_cast<unsigned char>(key[i]));
            ++i;
            continue;
        }
        const std::uint32_t c = decodeUtf8(key.substr(i, length));
        const bool literalEscape = c == '_' && i + 1 < key.size() && key[i + 1] == 'x';
        // The first character has the stricter rule: "2nd" becomes "_x0032_nd", while the digit in
        // "a2" stays.
        const bool allowed = i == 0 ? isNameStart(c) : isNameChar(c);
        if (allowed && !literalEscape) {
            name.append(key.substr(i, length));
        } else {
            appendEscape(name, c);
        }
        i += length;
    }
    return name;
}

std::string GmlNames::fromXmlName(std::string_view name) {
    if (name == "_x_") return "";
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::uint32_t c = 0;
        std::size_t length = 0;
        // length stays 0 when no escape was read, which the branches below test for.
        const bool surrogate = readEscape(name.substr(i), c, length) && c >= 0xD800 && c <= 0xDFFF;
        if (length > 0 && surrogate && c >= 0xDC80 && c <= 0xDCFF) {
            key += static_cast<char>(c - 0xDC00);  // a byte that was not valid UTF-8
        } else if (length > 0 && !surrogate) {
            appendUtf8(key, c);
        } else {
            // Also reached by surrogate escapes outside DC80 to DCFF, such as "_xD800_": they
            // stand for no character, so their text is kept. The length read for them must be set
            // back to 1, or the rest of the escape would be lost.
            key += name[i];
            length = 1;
        }
        i += length;
    }
    return key;
}

}  // namespace vqmap

#include "vqmap/platform/io/XmlDocument.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/platform/io/Files.hpp"

namespace vqmap {

namespace {

bool littleEndianHost() {
    const std::uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

// The encoding pugixml converted from, with the host-order ones made explicit.
pugi::xml_encoding explicitEncoding(pugi::xml_encoding encoding) {
    const bool little = littleEndianHost();
    switch (encoding) {
        case pugi::encoding_utf16:
            return little ? pugi::encoding_utf16_le : pugi::encoding_utf16_be;
        case pugi::encoding_utf32:
            return little ? pugi::encoding_utf32_le : pugi::encoding_utf32_be;
        case pugi::encoding_wchar:
            return explicitEncoding(sizeof(wchar_t) == 2 ? pugi::encoding_utf16 : pugi::encoding_utf32);
        default:
            return encoding;
    }
}

std::size_t utf8Length(std::uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// One character of the source as pugixml decodes it into its UTF-8 copy: its bytes in the
// source, its bytes in the copy (0 for what pugixml drops: an unpaired surrogate, a trailing
// part of a code unit) and its code point.
struct Step {
    std::size_t sourceBytes;
    std::size_t copyBytes;
    std::uint32_t character;
};

constexpr std::uint32_t kNone = 0xFFFFFFFF;

std::uint32_t codeUnit(std::string_view source, std::size_t at, std::size_t width, bool little) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        value |= std::uint32_t{static_cast<unsigned char>(source[at + (little ? k : width - 1 - k)])} << (8 * k);
    }
    return value;
}

Step utf16Step(std::string_view source, std::size_t at, bool little) {
    const std::size_t left = source.size() - at;
    if (left < 2) return {left, 0, kNone};
    const std::uint32_t lead = codeUnit(source, at, 2, little);
    if (lead < 0xD800 || lead > 0xDFFF) return {2, utf8Length(lead), lead};
    if (lead < 0xDC00 && left >= 4) {
        const std::uint32_t trail = codeUnit(source, at + 2, 2, little);
        if (trail >= 0xDC00 && trail <= 0xDFFF) return {4, 4, 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00)};
    }
    return {2, 0, kNone};
}

Step stepAt(std::string_view source, std::size_t at, pugi::xml_encoding encoding) {
    const std::size_t left = source.size() - at;
    const auto byte = static_cast<unsigned char>(source[at]);
    switch (encoding) {
        case pugi::encoding_utf16_le:
        case pugi::encoding_utf16_be:
            return utf16Step(source, at, encoding == pugi::encoding_utf16_le);
        case pugi::encoding_utf32_le:
        case pugi::encoding_utf32_be: {
            if (left < 4) return {left, 0, kNone};
            const std::uint32_t c = codeUnit(source, at, 4, encoding == pugi::encoding_utf32_le);
            return {4, utf8Length(c), c};
        }
        case pugi::encoding_latin1:
            return {1, utf8Length(byte), byte};
        default:  // UTF-8 is parsed in place, byte for byte
            return {1, 1, byte};
    }
}

struct Position {
    std::ptrdiff_t offset;
    std::size_t line;
    std::size_t column;
};

// The position in the source of `copyOffset` in pugixml's UTF-8 copy of it: the start of the
// character that holds that byte, or the end of the source for an offset at or past the end of
// the copy (pugixml reports one past the end for an element cut short). Line and column are
// counted on the source: lines by line feeds, columns in source bytes from the line's start.
Position sourcePosition(std::string_view source, pugi::xml_encoding encoding, std::ptrdiff_t copyOffset) {
    const pugi::xml_encoding explicitly = explicitEncoding(encoding);
    const auto target = static_cast<std::size_t>(std::max<std::ptrdiff_t>(copyOffset, 0));
    std::size_t at = 0;
    std::size_t copied = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    while (at < source.size()) {
        const Step step = stepAt(source, at, explicitly);
        if (copied + step.copyBytes > target) break;
        at += step.sourceBytes;
        copied += step.copyBytes;
        if (step.character == '\n') {
            ++line;
            lineStart = at;
        }
    }
    return {static_cast<std::ptrdiff_t>(at), line, at - lineStart + 1};
}

}  // namespace

XmlDocument XmlDocument::parse(std::string_view text, unsigned options) {
    return fromBuffer(text, options, pugi::encoding_utf8);
}

XmlDocument XmlDocument::load(const std::filesystem::path& path, unsigned options) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Files::readBytes(path);
    } catch (const std::filesystem::filesystem_error& error) {
        throw XmlParseError(error.what(), 0, 1, 1);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return fromBuffer(text, options, pugi::encoding_auto);
}

XmlDocument XmlDocument::fromBuffer(std::string_view text, unsigned options, pugi::xml_encoding encoding) {
    XmlDocument doc;
    // pugixml silently drops text around the top element and accepts several top elements;
    // parsing as a fragment keeps them, so that such texts fail here as not well-formed.
    const pugi::xml_parse_result result =
        doc.document_.load_buffer(text.data(), text.size(), options | pugi::parse_fragment, encoding);
    // Offsets from pugixml count bytes of its UTF-8 copy of the text.
    const auto fail = [text, &result](const std::string& message, std::ptrdiff_t copyOffset) {
        const Position at = sourcePosition(text, result.encoding, copyOffset);
        throw XmlParseError(message, at.offset, at.line, at.column);
    };
    if (!result) fail(result.description(), result.offset);
    if (!doc.root()) fail("No document element found", PTRDIFF_MAX);
    for (const pugi::xml_node& node : doc.document_.children()) {
        if (node.type() == pugi::node_element && node != doc.root()) {
            fail("Multiple document elements", node.offset_debug() - 1);  // offset_debug is past the '<'
        }
        const bool isText = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        if (isText && std::string_view(node.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
            fail("Text outside the document element", node.offset_debug());
        }
    }
    return doc;
}

}  // namespace vqmap

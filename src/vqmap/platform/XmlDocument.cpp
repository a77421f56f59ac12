/*
 * Turns text or a file into a document with a single top element, or throws XmlParseError. parse
 * and load both end in fromBuffer, which runs pugixml in its lenient fragment mode and then checks
 * the top level itself. Errors carry a byte offset and the line and column worked out from it.
 */
#include "vqmap/platform/XmlDocument.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/platform/Files.hpp"

namespace vqmap {

namespace {

// 1-based line and byte column of `offset` in text.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, end - lineStart + 1};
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
        // An unreadable file surfaces as the same exception type as bad XML, placed at the start
        // of the text.
        throw XmlParseError(error.what(), 0, 1, 1);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Unlike parse, which takes its text as UTF-8, this lets pugixml detect the encoding from the
    // bytes.
    return fromBuffer(text, options, pugi::encoding_auto);
}

XmlDocument XmlDocument::fromBuffer(std::string_view text, unsigned options, pugi::xml_encoding encoding) {
    const auto fail = [text](const std::string& message, std::ptrdiff_t offset) {
        const auto [line, column] = lineAndColumn(text, offset);
        throw XmlParseError(message, offset, line, column);
    };
    XmlDocument doc;
    // pugixml silently drops text around the top element and accepts several top elements;
    // parsing as a fragment keeps them, so that such texts fail here as not well-formed.
    const pugi::xml_parse_result result =
        doc.document_.load_buffer(text.data(), text.size(), options | pugi::parse_fragment, encoding);
    if (!result) fail(result.description(), result.offset);
    // Fragment mode accepts input without any element, such as a lone comment.
    if (!doc.root()) fail("No document element found", static_cast<std::ptrdiff_t>(text.size()));
    for (const pugi::xml_node& node : doc.document_.children()) {
        if (node.type() == pugi::node_element && node != doc.root()) {
            fail("Multiple document elements", node.offset_debug() - 1);  // offset_debug is past the '<'
        }
        const bool isText = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        // Whitespace between top-level nodes is fine; anything else there is an error.
        if (isText && std::string_view(node.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
            fail("Text outside the document element", node.offset_debug());
        }
    }
    return doc;
}

}  // namespace vqmap

#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

#include "vqmap/platform/io/XmlParseError.hpp"

namespace vqmap {

// A parsed XML document: a thin owner of a pugi::xml_document, which is the element tree the
// engine walks. pugixml does no namespace processing, so element and attribute names are kept
// exactly as written, prefix included ("gml:featureMember"). Entities are decoded in text and
// attribute values; white-space-only text between elements is dropped. A document must have
// exactly one top element and no text beside it (pugixml alone would accept both).
class XmlDocument {
public:
    // UTF-8 text; throws XmlParseError when it is not a well-formed document.
    static XmlDocument parse(std::string_view text, unsigned options = pugi::parse_default);
    // The file's encoding is detected from its byte-order mark or declaration; a missing or
    // unreadable file also throws XmlParseError (offset 0, the path in the message).
    static XmlDocument load(const std::filesystem::path& path, unsigned options = pugi::parse_default);

    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&&) noexcept = default;

    pugi::xml_node root() const { return document_.document_element(); }  // the top element
    const pugi::xml_document& document() const { return document_; }
    pugi::xml_document& document() { return document_; }

private:
    XmlDocument() = default;
    static XmlDocument fromBuffer(std::string_view text, unsigned options, pugi::xml_encoding encoding);

    pugi::xml_document document_;
};

}  // namespace vqmap

#pragma once

#include <string>

namespace vqmap {

// Platform-internal: turns the simple text-field markup into Qt rich text. Kept: <b>, <i>, <u>,
// <br>, <p align=…>, <font color="#RRGGBB" size="px" face="family">. Every other tag is
// dropped (its text stays); attribute values are checked, so nothing else reaches Qt's CSS.
// Character references (&amp; &lt; …) pass through to Qt, which decodes them.
class TextMarkup {
public:
    // fallbackFamily is appended to every face list so missing glyphs (Chinese) still show.
    static std::string toQtHtml(const std::string& markup, const std::string& fallbackFamily);
    // Escapes plain text for Qt rich text; line breaks become <br>.
    static std::string escape(const std::string& text);
};

}  // namespace vqmap

/*
 * Builds JSON literals as strings, so that a caller can stream them between its own braces and
 * commas without further escaping.
 */
#include "JsonText.hpp"

#include <cmath>
#include <cstdio>

#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_info {

std::string JsonText::string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = vqmap::utf8SequenceLength(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that starts no valid sequence. Only that byte is replaced and the
        // scan resumes at the next one, so the loop still advances and the text after it is kept.
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out + "\"";
}

std::string JsonText::nullable(const std::optional<std::string>& text) { return text ? string(*text) : "null"; }

std::string JsonText::number(double value) { return std::isfinite(value) ? vqmap::formatNumber(value) : "null"; }

}  // namespace vqmap_info

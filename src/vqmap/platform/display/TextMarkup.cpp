/*
 * Rewrites text-field markup as the small part of HTML that Qt's rich text needs, in one pass from
 * left to right. Text is copied with stray angle brackets escaped, while openTag() writes each
 * kept tag anew from checked attribute values instead of copying it. A stack of open names keeps
 * the output balanced: a closing tag without a partner is dropped, and whatever is still open at
 * the end gets closed. escape() prepares plain text, and its result is itself valid input for
 * toQtHtml().
 */
#include "vqmap/platform/display/TextMarkup.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <vector>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// Parses `name="v" name='v' name=v` after the tag name; names lower-cased.
std::map<std::string, std::string> attributes(const std::string& body) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    while (i < body.size()) {
        skipSpace();
        const std::size_t start = i;
        while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-')) ++i;
        // A character that cannot begin a name is stepped over, so malformed input still moves the
        // loop forward.
        if (i == start) {
            ++i;
            continue;
        }
        std::string name = toLowerAscii(body.substr(start, i - start));
        skipSpace();
        // A name without a value is dropped, and scanning goes on from the character that was
        // found instead of the equals sign.
        if (i >= body.size() || body[i] != '=') continue;
        ++i;
        skipSpace();
        std::string value;
        if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
            const char quote = body[i++];
            // A quote that is never closed takes the rest of the body as its value.
            const std::size_t end = body.find(quote, i);
            value = body.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? body.size() : end + 1;
        } else {
            const std::size_t vs = i;
            while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
            value = body.substr(vs, i - vs);
        }
        // When an attribute is repeated, the last value wins.
        out[name] = value;
    }
    return out;
}

// "#RRGGBB" or "0xRRGGBB" to "#rrggbb"; empty when malformed.
std::string cssColour(const std::string& value) {
    std::string hex = value;
    if (hex.rfind('#', 0) == 0)
        hex = hex.substr(1);
    else if (hex.rfind("0x", 0) == 0 || hex.rfind("0X", 0) == 0)
        hex = hex.substr(2);
    // Exactly six digits are required: "0xFF8000" becomes "#ff8000", while the short form "#F80"
    // is refused.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return {};
    return "#" + toLowerAscii(hex);
}

// A whole number of pixels 1..999; empty when malformed.
std::string cssSize(const std::string& value) {
    int size = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The whole value must be the number: "14" gives "14px", but "14pt", "+2" and "0" give an
    // empty result, and the caller then leaves the size out.
    if (ec != std::errc() || end != value.data() + value.size() || size < 1 || size > 999) return {};
    return std::to_string(size) + "px";
}

// Comma-separated family names, each quoted; characters that could end the CSS value dropped.
std::string cssFamilies(const std::string& value, const std::string& fallback) {
    std::string out;
    std::string name;
    auto flush = [&] {
        // Trims spaces around the name. A blank name adds nothing, so "Arial,,Courier" gives two
        // families, not three.
        const auto b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
        if (b != std::string::npos) out += (out.empty() ? "" : ",") + ("'" + name.substr(b, e - b + 1) + "'");
        name.clear();
    };
    for (char c : value) {
        if (c == ',')
            flush();
        else if (c != '\'' && c != '"' && c != ';' && c != '<' && c != '>' && c != '\\' && c != '{' && c != '}')
            name += c;
    }
    // The last name has no comma after it, so it must be flushed here.
    flush();
    if (!fallback.empty()) out += (out.empty() ? "" : ",") + ("'" + fallback + "'");
    return out;
}

// Expects a lower-case name and returns the opening HTML for it. An empty result means the tag is
// unknown, which toQtHtml() takes as the sign to drop it.
std::string openTag(const std::string& name, const std::string& body, const std::string& fallback) {
    if (name == "b" || name == "i" || name == "u") return "<" + name + ">";
    if (name == "br") return "<br/>";
    if (name == "p") {
        const auto attrs = attributes(body);
        std::string align = attrs.count("align") ? toLowerAscii(attrs.at("align")) : "";
        // An unknown alignment is left out, but the paragraph itself stays. The zero margin
        // removes the space Qt otherwise puts above and below a paragraph.
        if (align != "left" && align != "center" && align != "right") align.clear();
        return align.empty() ? "<p style=\"margin:0\">" : "<p style=\"margin:0\" align=\"" + align + "\">";
    }
    if (name == "font") {
        const auto attrs = attributes(body);
        std::string style;
        if (auto it = attrs.find("color"); it != attrs.end())
            if (auto c = cssColour(it->second); !c.empty()) style += "color:" + c + ";";
        if (auto it = attrs.find("size"); it != attrs.end())
            if (auto s = cssSize(it->second); !s.empty()) style += "font-size:" + s + ";";
        if (auto it = attrs.find("face"); it != attrs.end())
            if (auto f = cssFamilies(it->second, fallback); !f.empty()) style += "font-family:" + f + ";";
        // Written even when no attribute was usable: an empty result would drop the tag, and its
        // closing tag would then find no partner or match an outer font tag.
        return "<span style=\"" + style + "\">";
    }
    return {};
}

}  // namespace

std::string TextMarkup::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\r') {
            out += "<br/>";
            // A carriage return followed by a line feed is one break, so the line feed is skipped;
            // either of them alone also counts as one.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n')
            out += "<br/>";
        else
            out += c;
    }
    return out;
}

std::string TextMarkup::toQtHtml(const std::string& markup, const std::string& fallbackFamily) {
    std::string out;
    std::vector<std::string> open;  // tags kept, innermost last, so closings match
    std::size_t i = 0;
    while (i < markup.size()) {
        const char c = markup[i];
        if (c != '<') {
            // A lone '>' or '"' is text; '&' starts a reference that Qt decodes.
            if (c == '>')
                out += "&gt;";
            else
                out += c;
            ++i;
            continue;
        }
        const std::size_t end = markup.find('>', i);
        const char next = i + 1 < markup.size() ? markup[i + 1] : '\0';
        // A tag starts with a letter or '/'; any other '<' is text.
        if (end == std::string::npos || !(std::isalpha(static_cast<unsigned char>(next)) || next == '/')) {
            out += "&lt;";
            ++i;
            continue;
        }
        std::string tag = markup.substr(i + 1, end - i - 1);
        i = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        // Without this, a tag ending in size=12/ would yield the value "12/", which cssSize()
        // refuses.
        if (!tag.empty() && tag.back() == '/') tag.pop_back();
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        const std::string name = toLowerAscii(tag.substr(0, nameEnd));
        if (closing) {
            // Searched from the innermost tag outwards, so a closing tag pairs with the nearest
            // open one of its name.
            const auto it = std::find(open.rbegin(), open.rend(), name);
            if (it == open.rend()) continue;
            // Close everything opened inside it too, innermost first.
            for (auto k = open.rbegin(); k != it + 1; ++k) out += *k == "font" ? "</span>" : "</" + *k + ">";
            // base() of a reverse iterator points one past its element, hence the next(). With b,
            // i and u open, closing i writes the ends of u and i and leaves b; a later closing u
            // finds nothing and is dropped.
            open.erase(std::next(it).base(), open.end());
            continue;
        }
        const std::string html = openTag(name, tag.substr(nameEnd), fallbackFamily);
        if (html.empty()) continue;
        out += html;
        // A line break has no content and no closing tag, so it must not go on the stack.
        if (name != "br") open.push_back(name);
    }
    // Closes what the markup left open, so that HTML a caller adds after the result is not caught
    // inside these tags.
    for (auto k = open.rbegin(); k != open.rend(); ++k) out += *k == "font" ? "</span>" : "</" + *k + ">";
    return out;
}

}  // namespace vqmap

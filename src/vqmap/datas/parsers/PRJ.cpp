/*
 * Turns well-known text into a tree of nodes and picks a coordinate system code from it. Both ways
 * of making a PRJ store the text, cut to kLargestText, and then call match, which parses it, takes
 * the title and tries the code rules: authority first, then those for a geographic or projected
 * root. The helpers between Parser and match only read the tree. Text that does not parse leaves
 * title and code empty.
 */
#include "vqmap/datas/parsers/PRJ.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr std::size_t kLargestText = 64 * 1024;
// The outermost element has depth 0, so 17 nested levels pass and an 18th fails, which bounds the
// recursion between element and value.
constexpr int kDeepest = 16;

// Recursive descent parser whose methods share one cursor, at_. A false return ends the whole
// parse, so the cursor and the half-filled node need no repair. The text is only viewed and must
// outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<PRJ::Node> document() {
        PRJ::Node node;
        if (!element(node, 0)) return std::nullopt;
        skipBlanks();
        if (at_ != text_.size()) return std::nullopt;
        return node;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && trimBlanks(text_.substr(at_, 1)).empty()) ++at_;
    }
    bool isWordChar(char c) const {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    // Reads a keyword and its bracketed list, leaving at_ just past the closing bracket. An empty
    // list such as A[] is accepted.
    bool element(PRJ::Node& node, int depth) {
        if (depth > kDeepest) return false;
        skipBlanks();
        const std::size_t start = at_;
        while (at_ < text_.size() && isWordChar(text_[at_])) ++at_;
        node.keyword = std::string(text_.substr(start, at_ - start));
        skipBlanks();
        if (node.keyword.empty() || at_ >= text_.size() || (text_[at_] != '[' && text_[at_] != '(')) return false;
        // The closing bracket must be of the kind that opened, so A[1) fails.
        const char close = text_[at_] == '[' ? ']' : ')';
        ++at_;
        for (bool first = true;; first = false) {
            skipBlanks();
            if (at_ >= text_.size()) return false;
            if (text_[at_] == close) {
                ++at_;
                return true;
            }
            if (!first) {
                if (text_[at_] != ',') return false;
                ++at_;
                skipBlanks();
            }
            if (!value(node, depth)) return false;
        }
    }
    // Stores a quoted text or bare word in values, or a nested element in children; the relative
    // order between the two lists is lost.
    bool value(PRJ::Node& node, int depth) {
        if (at_ >= text_.size()) return false;
        if (text_[at_] == '"') {
            std::string out;
            for (++at_; at_ < text_.size(); ++at_) {
                if (text_[at_] != '"') {
                    out += text_[at_];
                } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {  // "" stands for "
                    out += '"';
                    ++at_;
                } else {
                    ++at_;
                    node.values.push_back(std::move(out));
                    return true;
                }
            }
            return false;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (isWordChar(text_[at_]) || text_[at_] == '.' || text_[at_] == '-' || text_[at_] == '+')) {
            ++at_;
        }
        skipBlanks();
        // A bracket after the word shows it was a keyword, so the cursor goes back and element
        // reads it again as a child.
        if (at_ < text_.size() && (text_[at_] == '[' || text_[at_] == '(')) {
            at_ = start;
            node.children.emplace_back();
            return element(node.children.back(), depth + 1);
        }
        if (at_ == start) return false;
        // skipBlanks may have moved at_ past the word, so the trailing blanks are trimmed off
        // again.
        node.values.emplace_back(trimBlanks(text_.substr(start, at_ - start)));
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Upper case with everything but letters and digits removed: "WGS 84" and "WGS_1984" compare
// as "WGS84" and "WGS1984".
std::string squeeze(std::string_view text) {
    std::string out;
    for (const char c : toUpperAscii(text)) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    }
    return out;
}

bool isKeyword(const PRJ::Node& node, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (equalsIgnoringCase(node.keyword, name)) return true;
    }
    return false;
}

// Looks at direct children only and returns the first match, or null; the pointer refers into the
// tree and lasts no longer than it.
const PRJ::Node* child(const PRJ::Node& node, std::initializer_list<std::string_view> names) {
    for (const PRJ::Node& c : node.children) {
        if (isKeyword(c, names)) return &c;
    }
    return nullptr;
}

std::string title(const PRJ::Node& node) { return node.values.empty() ? std::string() : node.values.front(); }

// The EPSG code of an AUTHORITY["EPSG","n"] or ID["EPSG",n] directly inside the node.
std::optional<std::string> authority(const PRJ::Node& node) {
    const PRJ::Node* id = child(node, {"AUTHORITY", "ID"});
    // Only the first AUTHORITY or ID counts; when it names another registry, this gives no code.
    if (!id || id->values.size() < 2 || !equalsIgnoringCase(id->values[0], "EPSG")) return std::nullopt;
    const std::string code = std::string(trimBlanks(id->values[1]));
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return code == "3857" ? std::string("EPSG:900913") : "EPSG:" + code;
}

// The node may be geographic itself or hold the geographic element as a child. The name comes back
// squeezed, so D_WGS_1984 reads DWGS1984, which is why callers search for a part of it.
std::string datumOf(const PRJ::Node& node) {
    const PRJ::Node* geographic = isKeyword(node, {"GEOGCS", "GEOGCRS", "BASEGEOGCRS"})
                                      ? &node
                                      : child(node, {"GEOGCS", "GEOGCRS", "BASEGEOGCRS"});
    const PRJ::Node* datum = geographic ? child(*geographic, {"DATUM", "ENSEMBLE"}) : nullptr;
    return datum ? squeeze(title(*datum)) : std::string();
}

// WKT 2 keeps parameters inside CONVERSION, WKT 1 directly in the projected element. Names are
// compared squeezed; an absent or unreadable value gives NaN.
double parameter(const PRJ::Node& node, std::string_view name) {
    const PRJ::Node* holder = child(node, {"CONVERSION"});
    for (const PRJ::Node& c : (holder ? *holder : node).children) {
        if (isKeyword(c, {"PARAMETER"}) && c.values.size() >= 2 && squeeze(c.values[0]) == squeeze(name)) {
            return parseLeadingNumber(c.values[1]).value_or(NAN);
        }
    }
    return NAN;
}

std::optional<std::string> projectedCode(const PRJ::Node& node) {
    const PRJ::Node* holder = child(node, {"CONVERSION"});
    const PRJ::Node* method = child(holder ? *holder : node, {"PROJECTION", "METHOD"});
    const std::string projection = method ? squeeze(title(*method)) : std::string();
    const std::string name = squeeze(title(node));
    // A name such as "WGS 84 / Pseudo-Mercator" squeezes to WGS84PSEUDOMERCATOR and matches here
    // whatever the projection says.
    if (projection == "MERCATORAUXILIARYSPHERE" || projection == "POPULARVISUALISATIONPSEUDOMERCATOR" ||
        name.find("PSEUDOMERCATOR") != std::string::npos || name.find("WEBMERCATOR") != std::string::npos) {
        return "EPSG:900913";
    }
    if (projection != "TRANSVERSEMERCATOR") return std::nullopt;
    const std::string datum = datumOf(node);
    const bool twd97 = datum.find("TWD1997") != std::string::npos || datum.find("TWD97") != std::string::npos ||
                       datum.find("TAIWANDATUM1997") != std::string::npos;
    const bool twd67 = datum.find("TWD1967") != std::string::npos || datum.find("TWD67") != std::string::npos ||
                       datum.find("HUTZUSHAN") != std::string::npos ||
                       datum.find("TAIWANDATUM1967") != std::string::npos;
    double meridian = parameter(node, "Central_Meridian");
    if (std::isnan(meridian)) meridian = parameter(node, "Longitude of natural origin");
    double scale = parameter(node, "Scale_Factor");
    if (std::isnan(scale)) scale = parameter(node, "Scale factor at natural origin");
    double easting = parameter(node, "False_Easting");
    if (std::isnan(easting)) easting = parameter(node, "False easting");
    // NaN differs from every number, so a missing scale or easting ends here and a missing
    // meridian reaches the last return.
    if ((!twd97 && !twd67) || scale != 0.9999 || easting != 250000) return std::nullopt;
    // With datum D_TWD_1997, scale 0.9999, easting 250000 and meridian 121 the result is
    // EPSG:3826.
    if (meridian == 121) return twd97 ? "EPSG:3826" : "EPSG:3828";
    if (meridian == 119) return twd97 ? "EPSG:3825" : "EPSG:3827";
    return std::nullopt;
}

}  // namespace

PRJ::PRJ(const std::filesystem::path& path) {
    std::error_code code;
    // The error_code overload keeps a failed file check from throwing; text and code then stay
    // empty.
    if (!std::filesystem::is_regular_file(path, code)) return;
    std::ifstream in(path, std::ios::binary);
    text_.resize(kLargestText);
    in.read(text_.data(), static_cast<std::streamsize>(text_.size()));
    // gcount gives the bytes really read, 0 if the file could not be opened, so no padding stays
    // in text_.
    text_.resize(static_cast<std::size_t>(in.gcount()));
    match();
}

PRJ PRJ::fromText(std::string text) {
    PRJ prj;
    prj.text_ = std::move(text);
    if (prj.text_.size() > kLargestText) prj.text_.resize(kLargestText);
    prj.match();
    return prj;
}

std::optional<PRJ::Node> PRJ::parse(std::string_view text) {
    if (text.size() > kLargestText) return std::nullopt;
    return Parser(text).document();
}

void PRJ::match() {
    const auto root = parse(text_);
    if (!root) return;
    title_ = title(*root);
    // An EPSG code on the root wins over names and parameters; one on a nested element is not
    // looked at.
    if (auto code = authority(*root)) {
        code_ = std::move(code);
    } else if (isKeyword(*root, {"GEOGCS", "GEOGCRS", "GEODCRS"})) {
        const std::string datum = datumOf(*root);
        if (datum.find("WGS1984") != std::string::npos || datum.find("WGS84") != std::string::npos ||
            datum.find("WORLDGEODETICSYSTEM1984") != std::string::npos) {
            code_ = "EPSG:4326";
        }
    } else if (isKeyword(*root, {"PROJCS", "PROJCRS"})) {
        code_ = projectedCode(*root);
    }
}

}  // namespace vqmap

/*
 * Turns CSS colour text into channel values in [0, 1] and turns those back into packed integers or
 * text. StyleColor::parse trims the text and chooses a reader by its shape: a leading '#' goes to
 * parseHex, an opening parenthesis to parseFunction, anything else to parseNamed. Parsing works on
 * views of the caller's text and on fixed-size arrays, which keeps it free of allocation. Each
 * reader gives nothing on malformed input instead of a partial colour.
 */
#include "vqmap/vectorstyle/StyleColor.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

namespace {

// A table row: a lower-case name and its colour as 0xRRGGBB. Rows have no alpha, which is why
// "transparent" is handled in parseNamed. A new row must keep the table sorted, or the binary
// search can miss names.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The CSS named colours, sorted by name for a binary search.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// NaN is tested first because std::clamp would hand it back unchanged.
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// Gives -1 for a character that is not a hex digit, which parseHex tests for.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits after the '#'. Three or four digits are the short form, one per channel; six or
// eight use two per channel. Alpha stays 1 unless a fourth channel is given.
std::optional<StyleColor> parseHex(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    std::array<double, 4> channels{0, 0, 0, 1};
    for (std::size_t i = 0; i < (shortForm ? n : n / 2); ++i) {
        const int hi = hexDigit(digits[shortForm ? i : 2 * i]);
        const int lo = hexDigit(digits[shortForm ? i : 2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Multiplying by 17 doubles a short digit: 8 gives 136, which is 0x88, so #f80 and #ff8800
        // are the same colour.
        channels[i] = (shortForm ? hi * 17 : hi * 16 + lo) / 255.0;
    }
    return StyleColor{channels[0], channels[1], channels[2], channels[3]};
}

// Splits "a, b ,c" into at most four trimmed pieces; false on more or on an empty piece.
bool splitArguments(std::string_view text, std::array<std::string_view, 4>& pieces, std::size_t& count) {
    count = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma, find gives npos and substr takes all the remaining text.
        std::string_view piece = text.substr(0, comma);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        // A trailing comma leaves an empty last piece and is refused here; the count test keeps a
        // fifth piece from being written past the array.
        if (piece.empty() || count == pieces.size()) return false;
        pieces[count++] = piece;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// A number with an optional trailing '%': percent is set when it had one.
std::optional<double> parseComponent(std::string_view text, bool& percent) {
    percent = !text.empty() && text.back() == '%';
    if (percent) text.remove_suffix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses leftovers such as the "px" of "12px"; isfinite is needed because
    // from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Gives one channel from a hue in turns, where m1 is the lowest and m2 the highest channel value.
// The channel climbs during the first sixth of a turn, stays at m2 up to one half, falls until two
// thirds and then stays at m1. Callers shift a hue in [0, 1) by at most a third, so a single wrap
// is enough.
double hueToChannel(double m1, double m2, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1) return m2;
    if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

// rgb(r, g, b[, a]) / hsl(h, s%, l%[, a]); the 'a' forms require the alpha, the others refuse it.
std::optional<StyleColor> parseFunction(std::string_view name, std::string_view arguments) {
    const bool hsl = name == "hsl" || name == "hsla";
    if (!hsl && name != "rgb" && name != "rgba") return std::nullopt;
    // Among the four accepted names, those with four letters are the ones ending in 'a'.
    const std::size_t wanted = name.size() == 4 ? 4 : 3;
    std::array<std::string_view, 4> pieces;
    std::size_t count = 0;
    if (!splitArguments(arguments, pieces, count) || count != wanted) return std::nullopt;
    std::array<double, 4> values{0, 0, 0, 1};
    for (std::size_t i = 0; i < count; ++i) {
        bool percent = false;
        const auto v = parseComponent(pieces[i], percent);
        if (!v) return std::nullopt;
        // Alpha is tested first because it reads the same in both families: 0.5 and 50% both give
        // 0.5, with no division by 255.
        if (i == 3)
            values[i] = percent ? *v / 100 : *v;
        else if (hsl)
            values[i] = i == 0 ? *v : *v / 100;  // hue in degrees, the others in percent
        else
            values[i] = percent ? *v / 100 : *v / 255;
        // Saturation and lightness must carry their '%', so hsl(120, 50, 50%) is refused.
        if (hsl && (i == 1 || i == 2) && !percent) return std::nullopt;
    }
    if (!hsl) return StyleColor{clamp01(values[0]), clamp01(values[1]), clamp01(values[2]), clamp01(values[3])};
    // CSS Color Module Level 3, HSL-to-RGB.
    const double h = std::fmod(std::fmod(values[0], 360) + 360, 360) / 360;
    // For hsl(120, 100%, 50%), h is 1/3, m2 is 1 and m1 is 0; red, green and blue are then read at
    // 2/3, 1/3 and 0 turns, giving 0, 1, 0.
    const double s = clamp01(values[1]);
    const double l = clamp01(values[2]);
    const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
    const double m1 = l * 2 - m2;
    return StyleColor{clamp01(hueToChannel(m1, m2, h + 1.0 / 3)), clamp01(hueToChannel(m1, m2, h)),
                      clamp01(hueToChannel(m1, m2, h - 1.0 / 3)), clamp01(values[3])};
}

// Lower-cases into a stack buffer and searches the table. The longest name there has 20
// characters, so refusing input longer than the buffer loses no match.
std::optional<StyleColor> parseNamed(std::string_view name) {
    std::array<char, 24> lower{};
    if (name.size() > lower.size()) return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    const std::string_view key(lower.data(), name.size());
    if (key == "transparent") return StyleColor{0, 0, 0, 0};
    const auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), key,
                                     [](const NamedColor& c, std::string_view k) { return c.name < k; });
    // lower_bound gives the first name not less than the key, which may be a different name, so
    // equality is still checked.
    if (it == std::end(kNamedColors) || it->name != key) return std::nullopt;
    return StyleColor{((it->rgb >> 16) & 0xff) / 255.0, ((it->rgb >> 8) & 0xff) / 255.0, (it->rgb & 0xff) / 255.0, 1};
}

}  // namespace

// Blanks are also allowed between a function name and its parenthesis, but the closing parenthesis
// must end the trimmed text.
std::optional<StyleColor> StyleColor::parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') return parseHex(text.substr(1));
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return parseNamed(text);
    if (text.back() != ')') return std::nullopt;
    std::string_view name = text.substr(0, open);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    // The length leaves out the name, both parentheses and nothing else: "rgb(1,2,3)" has 10
    // characters with '(' at 3, so 5 are taken from position 4. The check for ')' above ensures
    // the subtraction cannot wrap below zero.
    return parseFunction(name, text.substr(open + 1, text.size() - open - 2));
}

std::uint32_t StyleColor::toArgb(double opacity) const {
    const auto channel = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    // Opacity is clamped before multiplying, so an opacity of 2 cannot make a half-transparent
    // colour opaque. Alpha 0.5 with opacity 0.5 gives 63.75, rounded to 64 (0x40).
    return channel(a * std::clamp(opacity, 0.0, 1.0)) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

std::string StyleColor::toString() const {
    // Colour channels are clamped and rounded to whole numbers; alpha is passed on as stored.
    const auto channel = [](double v) { return formatNumber(std::round(clamp01(v) * 255)); };
    return "rgba(" + channel(r) + "," + channel(g) + "," + channel(b) + "," + formatNumber(a) + ")";
}

}  // namespace vqmap

/*
 * Converts tile addresses between their text form and MbTilesAddress. parse takes apart what
 * format writes: the scheme, the path up to the first '?', then the query pairs. format escapes
 * '?' and '%' in the path, which is why parse can split at the first '?' and decode afterwards.
 * The ranges of z, x and y are checked in parse alone; format writes the numbers as they stand.
 */
#include "vqmap/platform/io/MbTilesAddress.hpp"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

bool keptInPath(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two digits must follow: "%41" becomes 'A' (4 * 16 + 1 = 65), while "%4" at the end is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// Plain decimal digits only: no sign, no blanks, no leading '+'.
std::optional<std::int64_t> readCount(std::string_view text) {
    // from_chars would take a leading '-', so the first character has to be a digit. Twelve digits
    // fit easily in 64 bits; leading zeros are allowed, and "007" reads as 7.
    if (text.empty() || text.size() > 12 || text[0] < '0' || text[0] > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool startsWithScheme(std::string_view text) { return startsWithIgnoringCase(text, MbTilesAddress::kScheme); }

}  // namespace

std::string MbTilesAddress::format() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(kScheme);
    for (const char ch : file) {
        // Unsigned, so that both halves of the byte index kHex from 0 to 15: 0xC3 becomes %C3. A
        // negative char would shift to a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (keptInPath(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out + "?z=" + std::to_string(z) + "&x=" + std::to_string(x) + "&y=" + std::to_string(y);
}

std::string MbTilesAddress::describe() const {
    return "tile " + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + " of " +
           std::filesystem::path(file).filename().string();
}

std::optional<MbTilesAddress> MbTilesAddress::parse(std::string_view text) {
    if (!startsWithScheme(text)) return std::nullopt;
    text.remove_prefix(kScheme.size());
    const auto question = text.find('?');
    if (question == std::string_view::npos || question == 0) return std::nullopt;
    MbTilesAddress address;
    const auto file = decode(text.substr(0, question));
    if (!file || file->empty()) return std::nullopt;
    address.file = *file;
    std::string_view query = text.substr(question + 1);
    std::optional<std::int64_t> z, x, y;
    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        // An empty pair, such as a trailing '&' leaves, has no '=' and refuses the whole address.
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view key = pair.substr(0, eq);
        std::optional<std::int64_t>* slot = key == "z" ? &z : key == "x" ? &x : key == "y" ? &y : nullptr;
        // The keys may come in any order, but an unknown or repeated one refuses the address.
        if (slot == nullptr || slot->has_value()) return std::nullopt;
        *slot = readCount(pair.substr(eq + 1));
        if (!*slot) return std::nullopt;
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    if (!z || !x || !y || *z > kMaxLevel) return std::nullopt;
    // z has passed the kMaxLevel test, so the shift stays in range. Level 3 gives 8 columns and
    // rows, numbered 0 to 7.
    const std::int64_t side = std::int64_t{1} << *z;
    if (*x >= side || *y >= side) return std::nullopt;
    address.z = static_cast<int>(*z);
    address.x = *x;
    address.y = *y;
    return address;
}

}  // namespace vqmap

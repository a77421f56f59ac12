/*
 * Checks an address template once, then fills it in for one tile after another. The constructor is
 * private, so parse() is the way in and expand() can count on the scheme and the required
 * placeholders. expand() works on a copy, which keeps the template reusable.
 */
#include "TileTemplate.hpp"

#include <array>
#include <string_view>

#include "vqmap/utils/Text.hpp"

namespace vqmap_seed {

namespace {

constexpr std::array<std::string_view, 3> kHosts{"a", "b", "c"};

void replaceAll(std::string& text, std::string_view key, const std::string& value) {
    // The search goes on after the inserted value, so that value is not scanned again.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

}  // namespace

std::optional<TileTemplate> TileTemplate::parse(const std::string& text, std::string& error, bool hidpi) {
    // Only the scheme ignores case; placeholders are looked up in the original text, so {Z} is
    // refused.
    const std::string lower = vqmap::toLowerAscii(text);
    const bool file = lower.rfind("file://", 0) == 0;
    if (!file && lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        error = "--url wants an http://, https:// or file:// address, not " + vqmap::quoteForMessage(text, 200);
        return std::nullopt;
    }
    const bool row = text.find("{y}") != std::string::npos || text.find("{-y}") != std::string::npos;
    if (text.find("{z}") == std::string::npos || text.find("{x}") == std::string::npos || !row) {
        error = "--url wants {z}, {x} and {y} (or {-y}) in the address, not " + vqmap::quoteForMessage(text, 200);
        return std::nullopt;
    }
    return TileTemplate(text, file, hidpi);
}

std::string TileTemplate::expand(const TileId& tile) const {
    std::string address = text_;
    const std::int64_t side = std::int64_t{1} << tile.z;
    replaceAll(address, "{z}", std::to_string(tile.z));
    replaceAll(address, "{x}", std::to_string(tile.x));
    replaceAll(address, "{y}", std::to_string(tile.y));
    // At level 3 side is 8, so row 2 becomes 8 - 1 - 2 = 5.
    replaceAll(address, "{-y}", std::to_string(side - 1 - tile.y));
    replaceAll(address, "{r}", hidpi_ ? "@2x" : "");
    replaceAll(address, "{s}", std::string(kHosts[static_cast<std::size_t>(tile.x + tile.y) % kHosts.size()]));
    return address;
}

}  // namespace vqmap_seed

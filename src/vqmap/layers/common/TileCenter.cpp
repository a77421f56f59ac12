/*
 * Reads and writes the starting view of a tile pack. Text goes through parse, and a folder's JSON
 * file is reduced either to that same text or to three numbers. Both ways end in checked, so a
 * centre read here is within range, and every failure gives none rather than an exception for bad
 * JSON.
 */
#include "vqmap/layers/common/TileCenter.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "vqmap/platform/io/Files.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kMaxLatitude = 85.0511287798066;
constexpr double kMaxLevel = 30;

// The whole piece (blanks around it aside) as a number, or none.
std::optional<double> wholeNumber(std::string_view piece) {
    // from_chars skips no leading blanks, so they must go first.
    piece = trimBlanks(piece);
    double value = 0;
    const auto [end, code] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Stopping before the end means trailing text, so "12abc" is refused rather than read as 12.
    if (code != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

std::optional<TileCenter> checked(double lon, double lat, double level) {
    // Written as a negated "inside" test so that NaN, which from_chars accepts as text, fails it
    // too.
    if (!(lon >= -180 && lon <= 180 && lat >= -kMaxLatitude && lat <= kMaxLatitude && level >= 0 && level <= kMaxLevel))
        return std::nullopt;
    return TileCenter{lon, lat, level};
}

}  // namespace

std::optional<TileCenter> TileCenter::parse(std::string_view text) {
    double values[3];
    for (int i = 0; i < 3; ++i) {
        // The last round takes all that is left: in "1,2,3,4" the third piece is "3,4", which is
        // no whole number, so a fourth value is refused. Too few commas end the loop early.
        const std::size_t comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto value = wholeNumber(text.substr(0, comma));
        if (!value) return std::nullopt;
        values[i] = *value;
        text = i < 2 ? text.substr(comma + 1) : std::string_view{};
    }
    return checked(values[0], values[1], values[2]);
}

std::optional<TileCenter> TileCenter::readFromFolder(const std::filesystem::path& folder) {
    std::vector<std::uint8_t> bytes;
    if (Files::tryReadBytes(folder / kFolderFile, kMaxFileBytes, bytes) != Files::ReadStatus::Ok) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below refuses.
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto center = document.find("center");
    if (center == document.end()) return std::nullopt;
    if (center->is_string()) return parse(center->get<std::string>());
    if (!center->is_array() || center->size() != 3) return std::nullopt;
    // Types are checked before get, which throws on a text element.
    for (const auto& value : *center) {
        if (!value.is_number()) return std::nullopt;
    }
    return checked((*center)[0].get<double>(), (*center)[1].get<double>(), (*center)[2].get<double>());
}

std::string TileCenter::format() const {
    return formatNumber(longitude) + "," + formatNumber(latitude) + "," + formatNumber(level);
}

}  // namespace vqmap

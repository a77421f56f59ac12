#include "vqmap/layers/common/MbTilesLayer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <system_error>
#include <utility>

#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kMaxLatitude = 85.0511287798066;  // the Web Mercator square's north edge, degrees

std::optional<std::int32_t> readLevel(const std::map<std::string, std::string>& metadata, const char* name) {
    const auto it = metadata.find(name);
    if (it == metadata.end()) return std::nullopt;
    const auto value = parseLeadingNumber(it->second);
    if (!value || *value != std::floor(*value) || *value < 0 || *value > MbTilesAddress::kMaxLevel) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// West < east and south < north inside the Web Mercator square (latitudes clamped to it); a box
// across the antimeridian or with a missing edge bounds nothing.
std::optional<Extent> readBounds(const std::map<std::string, std::string>& metadata) {
    const auto it = metadata.find("bounds");
    if (it == metadata.end()) return std::nullopt;
    Extent box = Extent::fromString(it->second);
    box.minY = std::max(box.minY, -kMaxLatitude);
    box.maxY = std::min(box.maxY, kMaxLatitude);
    if (!(box.minX >= -180 && box.minX < box.maxX && box.maxX <= 180 && box.minY < box.maxY)) return std::nullopt;
    return box;
}

// The entities a credit line uses; others are kept as written.
void appendEntity(std::string_view entity, std::string& out) {
    if (entity == "amp") {
        out += '&';
    } else if (entity == "lt") {
        out += '<';
    } else if (entity == "gt") {
        out += '>';
    } else if (entity == "quot") {
        out += '"';
    } else if (entity == "copy") {
        out += "\xC2\xA9";
    } else if (entity == "nbsp") {
        out += ' ';
    } else {
        out += '&';
        out += entity;
        out += ';';
    }
}

// Markup dropped, a few entities read, every run of blanks and line breaks one space, cut at a
// whole UTF-8 character.
std::string plainCredit(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const auto close = text.find('>', i);
            if (close == std::string_view::npos) break;
            i = close;
            out += ' ';
        } else if (const auto semi = text.find(';', i); c == '&' && semi != std::string_view::npos && semi - i <= 6) {
            appendEntity(text.substr(i + 1, semi - i - 1), out);
            i = semi;
        } else if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            out += ' ';
        } else {
            out += c;
        }
    }
    std::string line;
    for (const char c : trimBlanks(out)) {
        if (!(c == ' ' && !line.empty() && line.back() == ' ')) line += c;
    }
    std::size_t cut = 0;
    while (cut < line.size()) {
        const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(std::string_view(line).substr(cut)));
        if (cut + length > MbTilesLayer::kMaxCreditLength) break;
        cut += length;
    }
    line.resize(cut);
    return line;
}

// The Web Mercator row of a latitude at a level, as a real: 0 at the north edge, 2^z at the south.
double rowOf(double latitude, double side) {
    const double phi = latitude * std::numbers::pi / 180;
    return (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * side;
}

}  // namespace

MbTilesLayer::MbTilesLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    const std::string given(trimBlanks(InitObject(options).getString("file", "").value_or("")));
    std::error_code code;
    const std::filesystem::path full = std::filesystem::absolute(given, code);
    file_ = code ? given : full.lexically_normal().string();
    reader_ = MbTilesReader::open(file_);
    readMetadata();
}

MbTilesLayer::~MbTilesLayer() = default;

std::shared_ptr<MbTilesLayer> MbTilesLayer::overFile(std::string id, const std::filesystem::path& file) {
    OptionRecord options{{"file", file.string()}, {"basis", true}};
    return std::make_shared<MbTilesLayer>(std::move(id), &options);
}

std::shared_ptr<TileLayer> MbTilesLayer::overPath(std::string id, const std::filesystem::path& path) {
    std::error_code code;
    if (std::filesystem::is_regular_file(path, code) || toLowerAscii(path.extension().string()) == ".mbtiles")
        return overFile(std::move(id), path);
    return OpenStreetLocalLayer::overFolder(std::move(id), path);
}

void MbTilesLayer::readMetadata() {
    const auto& metadata = reader_->getMetadata();
    minZoom_ = readLevel(metadata, "minzoom").value_or(0);
    maxZoom_ = readLevel(metadata, "maxzoom").value_or(MbTilesAddress::kMaxLevel);
    if (minZoom_ > maxZoom_) {
        notes_.push_back("minzoom " + std::to_string(minZoom_) + " is above maxzoom " + std::to_string(maxZoom_) +
                         ": every level is asked for");
        minZoom_ = 0;
        maxZoom_ = MbTilesAddress::kMaxLevel;
    }
    bounds_ = readBounds(metadata);
    if (const auto center = metadata.find("center"); center != metadata.end())
        center_ = TileCenter::parse(center->second);
    if (const auto given = metadata.find("bounds"); !bounds_ && given != metadata.end())
        notes_.push_back("bounds " + quoteForMessage(given->second) +
                         " are not west,south,east,north in degrees: the whole tiling is asked for");
    const auto credit = metadata.find("attribution");
    if (credit != metadata.end()) attribution_ = plainCredit(credit->second);
}

const std::string& MbTilesLayer::getProblem() const { return reader_->getProblem(); }

bool MbTilesLayer::covers(const Cell& cell) const {
    if (cell.level < minZoom_ || cell.level > maxZoom_ || cell.level > MbTilesAddress::kMaxLevel) return false;
    const auto side = static_cast<double>(std::int64_t{1} << cell.level);
    if (cell.m < 0 || cell.n < 0 || cell.m >= side || cell.n >= side) return false;
    if (!bounds_) return true;
    // An edge on a tile line, to a millionth of a tile (the formulas round), takes in nothing
    // beyond it.
    constexpr double kOnLine = 1e-6;
    const double firstColumn = std::floor((bounds_->minX + 180) / 360 * side + kOnLine);
    const double lastColumn = std::ceil((bounds_->maxX + 180) / 360 * side - kOnLine) - 1;
    const double firstRow = std::floor(rowOf(bounds_->maxY, side) + kOnLine);
    const double lastRow = std::ceil(rowOf(bounds_->minY, side) - kOnLine) - 1;
    return cell.m >= firstColumn && cell.m <= lastColumn && cell.n >= firstRow && cell.n <= lastRow;
}

void MbTilesLayer::createCell(const Cell& cell) {
    if (covers(cell)) TileLayer::createCell(cell);
}

std::string MbTilesLayer::getTileUrl(const Cell& cell) {
    return wrapUrl(MbTilesAddress{file_, cell.level, cell.m, cell.n}.format());
}

}  // namespace vqmap

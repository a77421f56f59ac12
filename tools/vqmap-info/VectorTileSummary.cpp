/*
 * Describes a single vector tile file on an output stream, as readable text or as one line of
 * JSON. handles looks at the file name alone; describe checks the size, reads the whole file, has
 * MvtDecoder decode it and passes the tile to writeText or writeJson. Both writers walk the same
 * layers and take their counts from typeCounts, so the two forms agree. Nothing reaches out until
 * decoding has succeeded.
 */
#include "VectorTileSummary.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "JsonText.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace vqmap_info {

namespace {

constexpr const char* kProgram = "vqmap-info";
// 256u << 20 is 268435456 bytes. describe compares the file size with it before reading, because
// the whole file is then held in memory.
constexpr std::uintmax_t kMaxTileFileBytes = 256u << 20;
constexpr std::array<const char*, 4> kTypeNames = {"Unknown", "Point", "LineString", "Polygon"};

// The size test has to come first: for a text shorter than end the unsigned subtraction would
// wrap.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Features of each geometry type, in the order of kTypeNames.
std::array<std::size_t, 4> typeCounts(const vqmap::VectorTileLayer& layer) {
    std::array<std::size_t, 4> counts{};
    // The numeric value of the type is the index, so the values must stay within 0 to 3 and in the
    // order of kTypeNames.
    for (std::size_t i = 0; i < layer.featureCount(); ++i) ++counts[static_cast<std::size_t>(layer.feature(i).type())];
    return counts;
}

void writeText(const std::string& path, const vqmap::VectorTile& tile, std::ostream& out) {
    out << "File: " << vqmap::quoteForMessage(path, 400) << "\nKind: Mapbox Vector Tile\nLayers: " << tile.layers.size()
        << '\n';
    for (const vqmap::VectorTileLayer& layer : tile.layers) {
        out << "Layer " << vqmap::quoteForMessage(layer.name(), 200) << ": version " << layer.version() << ", extent "
            << layer.extent() << ", " << layer.featureCount() << " features";
        const auto counts = typeCounts(layer);
        // The separator opens the parenthesis before the first type and becomes a comma after it:
        // 3 points and 2 polygons give " (Point 3, Polygon 2)".
        const char* separator = " (";
        for (std::size_t t = 0; t < counts.size(); ++t) {
            if (counts[t] == 0) continue;
            out << separator << kTypeNames[t] << ' ' << counts[t];
            separator = ", ";
        }
        // Each feature is counted under one type, so a layer with features has an open parenthesis
        // to close and an empty layer has none.
        out << (layer.featureCount() > 0 ? ")" : "") << "\n  Keys:";
        for (const std::string& key : layer.keys()) out << ' ' << vqmap::quoteForMessage(key, 200);
        out << '\n';
    }
}

void writeJson(const std::string& path, const vqmap::VectorTile& tile, std::ostream& out) {
    out << "{\"path\":" << JsonText::string(path) << ",\"kind\":\"Mapbox Vector Tile\",\"layers\":[";
    for (std::size_t l = 0; l < tile.layers.size(); ++l) {
        const vqmap::VectorTileLayer& layer = tile.layers[l];
        out << (l ? "," : "") << "{\"name\":" << JsonText::string(layer.name()) << ",\"version\":" << layer.version()
            << ",\"extent\":" << layer.extent() << ",\"featureCount\":" << layer.featureCount()
            << ",\"geometryTypes\":{";
        const auto counts = typeCounts(layer);
        // Types without features are skipped, so the index t cannot tell whether a comma is due.
        bool first = true;
        for (std::size_t t = 0; t < counts.size(); ++t) {
            if (counts[t] == 0) continue;
            out << (first ? "" : ",") << '"' << kTypeNames[t] << "\":" << counts[t];
            first = false;
        }
        out << "},\"keys\":[";
        for (std::size_t k = 0; k < layer.keys().size(); ++k)
            out << (k ? "," : "") << JsonText::string(layer.keys()[k]);
        out << "]}";
    }
    out << "]}\n";
}

}  // namespace

bool VectorTileSummary::handles(const std::string& path) {
    const std::string lower = vqmap::toLowerAscii(path);
    for (const char* end : {".mvt", ".mvt.gz", ".pbf", ".pbf.gz"}) {
        if (endsWith(lower, end)) return true;
    }
    return false;
}

int VectorTileSummary::describe(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    // When file_size fails it sets code and returns the largest value, which also exceeds the
    // limit; the message therefore tests code and the stream before it speaks of size.
    if (code || !in || size > kMaxTileFileBytes) {
        err << kProgram << ": " << vqmap::quoteForMessage(path, 200)
            << (code || !in ? ": cannot be read\n" : ": too large for a vector tile\n");
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const vqmap::MvtDecodeResult result = vqmap::MvtDecoder().decode(bytes);
    if (!result.ok()) {
        err << kProgram << ": " << vqmap::quoteForMessage(path, 200) << ": not a vector tile: " << result.error << '\n';
        return 1;
    }
    for (const std::string& warning : result.warnings) err << kProgram << ": warning: " << warning << '\n';
    if (json) {
        writeJson(path, *result.tile, out);
    } else {
        writeText(path, *result.tile, out);
    }
    return 0;
}

}  // namespace vqmap_info

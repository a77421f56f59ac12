/*
 * Describes a vector MBTiles file from its metadata and a small sample of tiles, as text or as one
 * JSON object. The source supplies the zoom range, bounds and listed layers. A separate reader
 * then fetches a block of nine tiles at the deepest level, around the middle of the data, and
 * their layers are tallied into a Sample that both writers print. Feature counts and keys
 * therefore speak for the sample, not for the whole file.
 */
#include "VectorMbTilesSummary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <vector>

#include "JsonText.hpp"
#include "vqmap/layers/vector/VectorTileSource.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace vqmap_info {

namespace {

constexpr const char* kProgram = "vqmap-info";
constexpr std::size_t kMaxTileBytes = 64u << 20;
// Indexed by the numeric geometry type of a vector tile feature, from 0 for unknown to 3 for
// polygon, so the order must not change. LayerFigures::types uses the same index.
constexpr std::array<const char*, 4> kTypeNames = {"Unknown", "Point", "LineString", "Polygon"};

// What the sampled tiles hold of one layer.
struct LayerFigures {
    std::array<std::size_t, 4> types{};
    std::vector<std::string> keys;  // in the order first met
    std::size_t tiles = 0;
};

// asked counts the tiles requested and found those that were read, including any that later fail
// to decode. The layers sit in a vector rather than a map to keep the order of first meeting.
struct Sample {
    int level = 0;
    std::size_t asked = 0;
    std::size_t found = 0;
    std::vector<std::pair<std::string, LayerFigures>> layers;  // in the order first met
};

// Longitude and latitude of the sample's middle: the "center" metadata, else the bounds' middle.
std::pair<double, double> middle(const std::map<std::string, std::string>& metadata,
                                 const vqmap::MbTilesCoverage& coverage) {
    const auto center = metadata.find("center");
    if (center != metadata.end()) {
        // The metadata value has three parts, longitude, latitude and zoom, while an extent takes
        // four. With ",0" added, "2.35,48.85,10" parses and the position lands in minX and minY.
        // If those are not finite, the bounds are tried next, then 0, 0.
        const vqmap::Extent read = vqmap::Extent::fromString(center->second + ",0");
        if (std::isfinite(read.minX) && std::isfinite(read.minY)) return {read.minX, read.minY};
    }
    if (coverage.bounds)
        return {(coverage.bounds->minX + coverage.bounds->maxX) / 2,
                (coverage.bounds->minY + coverage.bounds->maxY) / 2};
    return {0, 0};
}

// Adds one decoded tile to the tally. A layer found in several tiles gets a single entry, whose
// tile count rises by one for each tile holding it.
void add(const vqmap::VectorTile& tile, Sample& sample) {
    for (const vqmap::VectorTileLayer& layer : tile.layers) {
        auto it = std::find_if(sample.layers.begin(), sample.layers.end(),
                               [&](const auto& entry) { return entry.first == layer.name(); });
        if (it == sample.layers.end()) it = sample.layers.insert(sample.layers.end(), {layer.name(), LayerFigures{}});
        LayerFigures& figures = it->second;
        ++figures.tiles;
        for (std::size_t i = 0; i < layer.featureCount(); ++i)
            ++figures.types[static_cast<std::size_t>(layer.feature(i).type())];
        // These are the layer's own key list, so a key is reported once however many features or
        // tiles use it.
        for (const std::string& key : layer.keys()) {
            if (std::find(figures.keys.begin(), figures.keys.end(), key) == figures.keys.end())
                figures.keys.push_back(key);
        }
    }
}

Sample sampleTiles(vqmap::MbTilesReader& reader, const vqmap::MbTilesCoverage& coverage, std::ostream& err) {
    Sample sample;
    sample.level = coverage.maxZoom;
    const auto [lon, lat] = middle(reader.getMetadata(), coverage);
    // A level has 2^level tiles along each side, 1024 at level 10.
    const double side = std::ldexp(1.0, sample.level);
    // Web Mercator's square map ends near 85.0511 degrees; nearer the poles the tangent grows
    // without limit and the row would leave the grid.
    const double phi = std::clamp(lat, -85.0511, 85.0511) * std::numbers::pi / 180;
    // At level 10, longitude 2.35 gives 182.35 / 360 * 1024 = 518.7, so column 518. Latitude 48.85
    // gives row 352 by the Mercator formula below, with rows counted from the north.
    const auto column = static_cast<std::int64_t>(std::floor((lon + 180) / 360 * side));
    const auto row =
        static_cast<std::int64_t>(std::floor((1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * side));
    const vqmap::MvtDecoder decoder;
    std::vector<std::uint8_t> bytes;
    std::string message;
    // The three by three block may reach past the edge of the grid: at level 0 only one of the
    // nine positions lies on it. Those still count as asked, and any status other than Ok just
    // leaves the tile out of found.
    for (std::int64_t x = column - 1; x <= column + 1; ++x) {
        for (std::int64_t y = row - 1; y <= row + 1; ++y) {
            ++sample.asked;
            if (reader.readTile(sample.level, x, y, kMaxTileBytes, bytes, message) != vqmap::MbTilesReader::Status::Ok)
                continue;
            ++sample.found;
            const vqmap::MvtDecodeResult decoded = decoder.decode(bytes);
            // A tile that cannot be decoded is named on the error stream and adds no layers, but
            // the sampling goes on.
            if (!decoded.ok()) {
                err << kProgram << ": tile " << sample.level << "/" << x << "/" << y << ": " << decoded.error << '\n';
                continue;
            }
            add(*decoded.tile, sample);
        }
    }
    return sample;
}

void writeText(const std::string& path, const vqmap::VectorTileSource& source, const Sample& sample,
               std::ostream& out) {
    const vqmap::MbTilesCoverage& coverage = source.getCoverage();
    out << "File: " << vqmap::quoteForMessage(path, 400) << "\nKind: vector MBTiles (pbf)\nLevels: " << coverage.minZoom
        << " to " << coverage.maxZoom << '\n';
    if (coverage.bounds) out << "Bounds: " << coverage.bounds->toString() << '\n';
    out << "Layers listed:";
    for (const std::string& name : source.getLayerNames()) out << ' ' << vqmap::quoteForMessage(name, 200);
    out << "\nSample: " << sample.found << " of " << sample.asked << " tiles at level " << sample.level
        << " around the centre\n";
    for (const auto& [name, figures] : sample.layers) {
        std::size_t total = 0;
        for (std::size_t count : figures.types) total += count;
        out << "Layer " << vqmap::quoteForMessage(name, 200) << ": " << total << " features in " << figures.tiles
            << " tiles";
        // The separator opens the parenthesis for the first type present and turns into a comma
        // after it, as in " (Point 3, Polygon 2)". With no features it is never written, which is
        // why the closing one depends on total.
        const char* separator = " (";
        for (std::size_t t = 0; t < figures.types.size(); ++t) {
            if (figures.types[t] == 0) continue;
            out << separator << kTypeNames[t] << ' ' << figures.types[t];
            separator = ", ";
        }
        out << (total > 0 ? ")" : "") << "\n  Keys:";
        for (const std::string& key : figures.keys) out << ' ' << vqmap::quoteForMessage(key, 200);
        out << '\n';
    }
}

std::string jsonList(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) list += (i ? "," : "") + JsonText::string(texts[i]);
    return list + "]";
}

// Writes everything as one line. Texts from the file go through JsonText for escaping, while the
// type names are plain constants and are quoted directly. listedLayers comes from the source,
// layers from the sampled tiles, so the two may differ.
void writeJson(const std::string& path, const vqmap::VectorTileSource& source, const Sample& sample,
               std::ostream& out) {
    const vqmap::MbTilesCoverage& coverage = source.getCoverage();
    out << "{\"path\":" << JsonText::string(path) << ",\"kind\":\"vector MBTiles\",\"minzoom\":" << coverage.minZoom
        << ",\"maxzoom\":" << coverage.maxZoom << ",\"bounds\":"
        << (coverage.bounds
                ? "[" + vqmap::formatNumber(coverage.bounds->minX) + "," + vqmap::formatNumber(coverage.bounds->minY) +
                      "," + vqmap::formatNumber(coverage.bounds->maxX) + "," +
                      vqmap::formatNumber(coverage.bounds->maxY) + "]"
                : "null")
        << ",\"listedLayers\":" << jsonList(source.getLayerNames()) << ",\"sample\":{\"level\":" << sample.level
        << ",\"asked\":" << sample.asked << ",\"found\":" << sample.found << "},\"layers\":[";
    for (std::size_t l = 0; l < sample.layers.size(); ++l) {
        const auto& [name, figures] = sample.layers[l];
        out << (l ? "," : "") << "{\"name\":" << JsonText::string(name) << ",\"tiles\":" << figures.tiles
            << ",\"geometryTypes\":{";
        bool first = true;
        for (std::size_t t = 0; t < figures.types.size(); ++t) {
            // Types without features are left out, so a layer with none gets an empty object.
            if (figures.types[t] == 0) continue;
            out << (first ? "" : ",") << '"' << kTypeNames[t] << "\":" << figures.types[t];
            first = false;
        }
        out << "},\"keys\":" << jsonList(figures.keys) << "}";
    }
    out << "]}\n";
}

}  // namespace

bool VectorMbTilesSummary::handles(const std::string& path) {
    const std::string lower = vqmap::toLowerAscii(path);
    // The suffix has 8 characters and the size must exceed that, so "a.MBTILES" is accepted and a
    // bare ".mbtiles" is not.
    return lower.size() > 8 && lower.compare(lower.size() - 8, 8, ".mbtiles") == 0;
}

// Returns 1 when the source reports a problem and 0 otherwise. Tiles that fail to decode only
// leave messages on err and do not change the result.
int VectorMbTilesSummary::describe(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    const vqmap::VectorTileSource source = vqmap::VectorTileSource::open(path);
    if (!source.getProblem().empty()) {
        err << kProgram << ": " << vqmap::quoteForMessage(path, 200) << ": " << source.getProblem() << '\n';
        return 1;
    }
    const std::shared_ptr<vqmap::MbTilesReader> reader = vqmap::MbTilesReader::open(source.getLocation());
    const Sample sample = sampleTiles(*reader, source.getCoverage(), err);
    if (json) {
        writeJson(path, source, sample, out);
    } else {
        writeText(path, source, sample, out);
    }
    return 0;
}

}  // namespace vqmap_info

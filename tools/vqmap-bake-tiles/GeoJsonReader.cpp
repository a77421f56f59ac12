/*
 * Reads a GeoJSON file with the engine's reader and cuts its flat buffers into separate features.
 * read refuses the file at the first fault it finds; otherwise append goes through the face, line
 * and point buffers, taking coordinates from partsOf and attributes from keepProperties. The
 * buffers hold end positions level by level: geometries end in faces, lines or nodes by type,
 * faces in lines, and lines in nodes.
 */
#include "GeoJsonReader.hpp"

#include <cstddef>
#include <cstdint>

#include "common/ArgParser.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/GeoJsonReader.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap_bake {

namespace {

using Nodes = std::vector<vqmap::Coord>;

// Item i starts where item i - 1 ends, and the first starts at 0. With ends 3 and 7, item 1 runs
// from at(1) = 3 up to at(2) = 7, so i may equal the number of items.
std::size_t at(const vqmap::TypedArray<std::int32_t>& ends, std::size_t i) {
    return i == 0 ? 0 : static_cast<std::size_t>(ends.vector[i - 1]);
}

Nodes nodesOf(const vqmap::VQB& vqb, std::size_t begin, std::size_t end) {
    Nodes nodes;
    for (std::size_t i = begin; i < end; ++i) nodes.push_back(vqmap::Coord{vqb.srcXs.vector[i], vqb.srcYs.vector[i]});
    return nodes;
}

// Texts as they are, numbers as their shortest round-trip text; other values are not kept.
void keepProperties(const vqmap::Attributes& attributes, GeoFeature& feature) {
    for (const auto& [key, value] : attributes.hash) {
        if (const std::string* text = value.asText()) feature.properties[key] = *text;
        if (const double* number = value.asNumber()) feature.properties[key] = vqmap::formatNumber(*number);
    }
}

// Geometry i of a buffer as parts: one per point, per line, or per ring of every face.
std::vector<Nodes> partsOf(const vqmap::VQB& vqb, std::size_t i) {
    std::vector<Nodes> parts;
    const std::size_t first = at(vqb.geoms, i), last = at(vqb.geoms, i + 1);
    if (vqb.type == vqmap::VQBType::POINT) {
        // A point geometry's range counts nodes directly, with no line level between.
        for (std::size_t node = first; node < last; ++node) parts.push_back(nodesOf(vqb, node, node + 1));
        return parts;
    }
    const bool faces = vqb.type == vqmap::VQBType::POLYGON;
    // For polygons first and last count faces, and one more lookup turns them into a range of
    // rings across all those faces. For lines they are line numbers already.
    const std::size_t lineFrom = faces ? at(vqb.faces, first) : first, lineTo = faces ? at(vqb.faces, last) : last;
    for (std::size_t line = lineFrom; line < lineTo; ++line) {
        parts.push_back(nodesOf(vqb, at(vqb.lines, line), at(vqb.lines, line + 1)));
    }
    return parts;
}

void append(const vqmap::VQB& vqb, const std::vector<std::shared_ptr<vqmap::Attributes>>& datas, GeoFeature::Kind kind,
            std::vector<GeoFeature>& features) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(vqb.geomCount); ++i) {
        GeoFeature feature;
        feature.kind = kind;
        feature.parts = partsOf(vqb, i);
        // datas runs parallel to the buffer: entry i belongs to geometry i and must not be null.
        keepProperties(*datas[i], feature);
        features.push_back(std::move(feature));
    }
}

}  // namespace

// A missing property and one with empty text give the same result.
std::string GeoFeature::property(const std::string& name) const {
    const auto it = properties.find(name);
    return it == properties.end() ? std::string() : it->second;
}

bool GeoJsonReader::read(const std::string& path, std::vector<GeoFeature>& features, std::string& error) {
    const vqmap::GeoJsonResult result = vqmap::GeoJsonReader::readFile(path);
    const auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        return false;
    };
    const auto failAt = [&](const vqmap::XmlIssue& issue) {
        // With a negative offset the message goes without its byte position.
        return fail((issue.offset < 0 ? "" : "byte " + std::to_string(issue.offset) + ": ") + issue.message);
    };
    if (!result.ok()) return fail(result.error->message);
    if (result.type != "FeatureCollection") return fail("not a GeoJSON FeatureCollection");
    if (result.srsCode != "EPSG:4326") return fail("in " + result.srsCode + ", not WGS 84 longitude and latitude");
    if (!result.skipped.empty()) return failAt(result.skipped.list().front());
    if (!result.emptied.empty()) return failAt(result.emptied.list().front());
    // Cleared only after all the checks, so a refused file leaves the caller's features as they
    // were.
    features.clear();
    append(*result.vqbFace, result.dataFace, GeoFeature::Kind::Polygon, features);
    append(*result.vqbLine, result.dataLine, GeoFeature::Kind::Line, features);
    append(*result.vqbPoint, result.dataPoint, GeoFeature::Kind::Point, features);
    return true;
}

}  // namespace vqmap_bake

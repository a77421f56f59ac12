/*
 * Turns a filled InfoReport into output, either as lines for a person or as one JSON object on one
 * line. Both writers only read the report, so its fields must be complete before the call. The
 * text form shortens long geometries and leaves out the warnings and native field types. The JSON
 * form carries these too, passes its strings through JsonText and writes null where an optional
 * value is missing.
 */
#include "InfoReport.hpp"

#include <cstddef>

#include "JsonText.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_info {

namespace {

constexpr std::size_t kShownBytes = 400;  // of a value or geometry in the text form

std::string quoted(const std::string& text) { return vqmap::quoteForMessage(text, kShownBytes); }

std::string box(const vqmap::Extent& e) {
    return "(" + vqmap::formatNumber(e.minX) + ", " + vqmap::formatNumber(e.minY) + ") - (" +
           vqmap::formatNumber(e.maxX) + ", " + vqmap::formatNumber(e.maxY) + ")";
}

// A missing box is a single null. A box with a side that is not finite keeps its four places, with
// null for that side, because JsonText::number() writes it so.
std::string jsonBox(const std::optional<vqmap::Extent>& e) {
    if (!e) return "null";
    return "[" + JsonText::number(e->minX) + "," + JsonText::number(e->minY) + "," + JsonText::number(e->maxX) + "," +
           JsonText::number(e->maxY) + "]";
}

// Width 0 stands for a kind without widths, so the type appears alone; a Real of width 10 and
// precision 2 gives "Real (10.2)".
std::string fieldType(const FieldInfo& field) {
    if (field.width == 0) return field.type;
    return field.type + " (" + std::to_string(field.width) + "." + std::to_string(field.precision) + ")";
}

}  // namespace

void InfoReport::writeText(std::ostream& out) const {
    out << "File: " << quoted(path) << '\n';
    out << "Kind: " << kind << '\n';
    out << "Geometry type: " << geometryType << '\n';
    out << "Feature count: " << featureCount << '\n';
    out << "Bounds: " << (bounds ? box(*bounds) : "none") << '\n';
    // This stays unset both when the reference system is unknown and when the conversion gave no
    // box, hence "unknown" here and "none" above.
    out << "Bounds in WGS 84: " << (wgs84Bounds ? box(*wgs84Bounds) : "unknown") << '\n';
    out << "Reference system: " << (srs ? *srs : "unknown");
    if (!srsName.empty()) out << " (" << quoted(srsName) << ")";
    out << '\n';
    if (encoding) out << "Encoding: " << *encoding << '\n';
    out << "Fields: " << fields.size() << '\n';
    for (const FieldInfo& field : fields) out << "  " << quoted(field.name) << ": " << fieldType(field) << '\n';
    for (const FeatureInfo& feature : features) {
        out << "Feature " << feature.index << ":\n";
        for (const auto& [name, value] : feature.values) out << "  " << quoted(name) << " = " << quoted(value) << '\n';
        // The limit is inclusive: a geometry of 400 bytes is shown whole, one of 1000 bytes as its
        // first 400 and an ellipsis.
        out << "  " << (feature.wkt.size() > kShownBytes ? feature.wkt.substr(0, kShownBytes) + "…" : feature.wkt)
            << '\n';
    }
}

void InfoReport::writeJson(std::ostream& out) const {
    out << "{\"path\":" << JsonText::string(path) << ",\"kind\":" << JsonText::string(kind)
        << ",\"geometryType\":" << JsonText::string(geometryType) << ",\"featureCount\":" << featureCount
        << ",\"bounds\":" << jsonBox(bounds) << ",\"wgs84Bounds\":" << jsonBox(wgs84Bounds)
        << ",\"srs\":" << JsonText::nullable(srs) << ",\"srsName\":" << JsonText::string(srsName)
        << ",\"encoding\":" << JsonText::nullable(encoding) << ",\"fields\":[";
    // The comma goes before each item except the first, where i is 0, so an empty list gives []
    // with nothing to trim. The loops below work the same way.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& f = fields[i];
        out << (i ? "," : "") << "{\"name\":" << JsonText::string(f.name) << ",\"type\":" << JsonText::string(f.type)
            << ",\"nativeType\":" << JsonText::string(f.nativeType) << ",\"width\":" << f.width
            << ",\"precision\":" << f.precision << "}";
    }
    out << "],\"features\":[";
    for (std::size_t i = 0; i < features.size(); ++i) {
        const FeatureInfo& feature = features[i];
        out << (i ? "," : "") << "{\"index\":" << feature.index << ",\"properties\":{";
        for (std::size_t v = 0; v < feature.values.size(); ++v) {
            out << (v ? "," : "") << JsonText::string(feature.values[v].first) << ":"
                << JsonText::string(feature.values[v].second);
        }
        out << "},\"wkt\":" << JsonText::string(feature.wkt) << "}";
    }
    out << "],\"warnings\":[";
    for (std::size_t i = 0; i < warnings.size(); ++i) out << (i ? "," : "") << JsonText::string(warnings[i]);
    out << "]}\n";
}

}  // namespace vqmap_info

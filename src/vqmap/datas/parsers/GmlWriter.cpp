/*
 * Builds GML 2 text by appending to one string that is handed down by reference. The public write
 * functions for single pieces wrap the matching append function through collect, while writeText
 * opens the collection, calls appendFeature per feature and closes it. appendFeature writes the
 * geometry first, where appendGeometry picks the form by type, and then the attributes.
 * Coordinates share appendCoordinates, and the feature id and attribute values go through
 * appendEscaped, so number form and escaping are each decided in one place.
 */
#include "vqmap/datas/parsers/GmlWriter.hpp"

#include <algorithm>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/parsers/GmlNames.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Calls append for the members of a collection that are of type Member, in their stored order. The
// dynamic_cast yields null for a null member as well as for one of another type, so both are left
// out without a trace in the output.
template <typename Member, typename Append>
void appendMembers(const GeometryCollection& multi, Append append) {
    for (const std::shared_ptr<Geometry>& member : multi.geometries) {
        if (const auto* typed = dynamic_cast<const Member*>(member.get())) append(*typed);
    }
}

// Lends an empty string to an append function and returns it filled, which lets one implementation
// serve both the nested writing and the public functions that return text.
template <typename Append>
std::string collect(Append append) {
    std::string out;
    append(out);
    return out;
}

}  // namespace

// Goes through the text form, so the document is what parsing the string of writeText yields;
// there is no second way of building the tree to keep in step.
XmlDocument GmlWriter::write(const std::vector<std::shared_ptr<Feature>>& features) {
    return XmlDocument::parse(writeText(features));
}

std::string GmlWriter::writeText(const std::vector<std::shared_ptr<Feature>>& features) {
    // The three namespace declarations sit on the root only. The pieces from writeFeature,
    // writeGeometry and the like use the gml and velqo prefixes without declaring them, so they
    // need an enclosing element that does.
    std::string out = "<wfs:FeatureCollection ";
    ((((out += NS_WFS) += ' ') += NS_GML) += ' ') += NS_VELQO;
    out += '>';
    for (const std::shared_ptr<Feature>& feature : features) {
        // A null entry is passed over, so the collection may hold fewer members than the list.
        if (feature) appendFeature(out, *feature);
    }
    out += "</wfs:FeatureCollection>";
    return out;
}

std::string GmlWriter::writeFeature(const Feature& feature) {
    return collect([&](std::string& out) { appendFeature(out, feature); });
}
std::string GmlWriter::writeGeometry(const Geometry* geometry) {
    return collect([&](std::string& out) { appendGeometry(out, geometry); });
}
std::string GmlWriter::writePoint(const GeoPoint& point) {
    return collect([&](std::string& out) { appendPoint(out, point); });
}
std::string GmlWriter::writeLineString(const LineString& line) {
    return collect([&](std::string& out) { appendLineString(out, line); });
}
std::string GmlWriter::writePolygon(const Polygon& polygon) {
    return collect([&](std::string& out) { appendPolygon(out, polygon); });
}
std::string GmlWriter::writeCoordinates(const TypedArray<double>& xs, const TypedArray<double>& ys) {
    return collect([&](std::string& out) { appendCoordinates(out, xs, ys); });
}
std::string GmlWriter::writeAttributes(const Attributes& attributes) {
    return collect([&](std::string& out) { appendAttributes(out, attributes); });
}
std::string GmlWriter::escapeText(std::string_view text, bool inAttribute) {
    return collect([&](std::string& out) { appendEscaped(out, text, inAttribute); });
}

std::string GmlWriter::writeMultiPoint(const MultiPoint& multi) {
    std::string out = "<gml:MultiPoint>";
    // A multi geometry without a fitting member still gives its outer element, with nothing
    // inside.
    appendMembers<GeoPoint>(multi, [&out](const GeoPoint& point) {
        out += "<gml:pointMember>";
        appendPoint(out, point);
        out += "</gml:pointMember>";
    });
    return out + "</gml:MultiPoint>";
}

std::string GmlWriter::writeMultiLineString(const MultiLineString& multi) {
    std::string out = "<gml:MultiLineString>";
    appendMembers<LineString>(multi, [&out](const LineString& line) {
        out += "<gml:lineStringMember>";
        appendLineString(out, line);
        out += "</gml:lineStringMember>";
    });
    return out + "</gml:MultiLineString>";
}

std::string GmlWriter::writeMultiPolygon(const MultiPolygon& multi) {
    std::string out = "<gml:MultiPolygon>";
    appendMembers<Polygon>(multi, [&out](const Polygon& polygon) {
        out += "<gml:polygonMember>";
        appendPolygon(out, polygon);
        out += "</gml:polygonMember>";
    });
    return out + "</gml:MultiPolygon>";
}

void GmlWriter::appendFeature(std::string& out, const Feature& feature) {
    out += "<gml:featureMember><velqo:content fid='";
    // The value stands between single quotes, hence the attribute mode: an id such as a'b becomes
    // a&apos;b and cannot end the attribute early.
    appendEscaped(out, feature.getId(), true);
    out += "'>";
    appendGeometry(out, feature.getGeometry().get());
    appendAttributes(out, *feature.getAttributes());
    out += "</velqo:content></gml:featureMember>";
}

void GmlWriter::appendGeometry(std::string& out, const Geometry* geometry) {
    out += "<velqo:geometryProperty>";
    // A null geometry is given the type GEOMETRY, which has no case of its own and so lands in the
    // default branch. The static_casts below rely on getType matching the real class.
    switch (geometry ? geometry->getType() : GeometryType::GEOMETRY) {
        case GeometryType::GEOPOINT:
            appendPoint(out, static_cast<const GeoPoint&>(*geometry));
            break;
        case GeometryType::LINESTRING:
            appendLineString(out, static_cast<const LineString&>(*geometry));
            break;
        case GeometryType::POLYGON:
            appendPolygon(out, static_cast<const Polygon&>(*geometry));
            break;
        case GeometryType::MULTIPOINT:
            out += writeMultiPoint(static_cast<const MultiPoint&>(*geometry));
            break;
        case GeometryType::MULTILINESTRING:
            out += writeMultiLineString(static_cast<const MultiLineString&>(*geometry));
            break;
        case GeometryType::MULTIPOLYGON:
            out += writeMultiPolygon(static_cast<const MultiPolygon&>(*geometry));
            break;
        default:
            out += "<velqo:dummyGeometry/>";
    }
    out += "</velqo:geometryProperty>";
}

void GmlWriter::appendPoint(std::string& out, const GeoPoint& point) {
    out += "<gml:Point>";
    // One-element arrays let a point share the number form and element of the longer lists.
    appendCoordinates(out, TypedArray<double>::ofArray({point.centerX}), TypedArray<double>::ofArray({point.centerY}));
    out += "</gml:Point>";
}

void GmlWriter::appendLineString(std::string& out, const LineString& line) {
    out += "<gml:LineString>";
    appendCoordinates(out, line.xs, line.ys);
    out += "</gml:LineString>";
}

void GmlWriter::appendPolygon(std::string& out, const Polygon& polygon) {
    out += "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>";
    // Without an exterior ring the LinearRing element is still written, but holds no coordinates
    // element.
    if (polygon.exteriorRing) appendCoordinates(out, polygon.exteriorRing->xs, polygon.exteriorRing->ys);
    // The holes all go into a single innerBoundaryIs, one LinearRing after another.
    out += "</gml:LinearRing></gml:outerBoundaryIs><gml:innerBoundaryIs>";
    for (const std::shared_ptr<LinearRing>& hole : polygon.interiorRings) {
        out += "<gml:LinearRing>";
        appendCoordinates(out, hole->xs, hole->ys);
        out += "</gml:LinearRing>";
    }
    out += "</gml:innerBoundaryIs></gml:Polygon>";
}

void GmlWriter::appendCoordinates(std::string& out, const TypedArray<double>& xs, const TypedArray<double>& ys) {
    out += "<gml:coordinates>";
    // Taking the shorter length keeps both reads in range when the lists differ: 3 xs and 2 ys
    // give two nodes.
    const std::size_t count = std::min(xs.vector.size(), ys.vector.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The blank goes before each node but the first, so xs 1.5, 2 and ys 3, 4 give "1.5,3 2,4"
        // with no blank at the end.
        if (i > 0) out += ' ';
        ((out += formatNumber(xs.vector[i])) += ',') += formatNumber(ys.vector[i]);
    }
    out += "</gml:coordinates>";
}

void GmlWriter::appendAttributes(std::string& out, const Attributes& attributes) {
    for (const auto& [key, value] : attributes.hash) {
        // Converted once, so the opening and closing tags carry the same name.
        const std::string name = GmlNames::toXmlName(key);
        ((out += "<velqo:") += name) += '>';
        // A value without a text form leaves the element empty, which still records the key.
        if (const std::optional<std::string> text = value.toText()) appendEscaped(out, *text, false);
        ((out += "</velqo:") += name) += '>';
    }
}

void GmlWriter::appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    // Walks whole UTF-8 sequences rather than bytes. Of the bytes "A", 0xFF, "<" the first is
    // copied, the second becomes U+FFFD and the third &lt;.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        const char c = text[i];
        // The length test comes first, so that text[i + 2] is read only when three bytes are
        // there.
        const bool noncharacter = length == 3 && text.substr(i, 2) == "\xEF\xBF" &&
                                  (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');  // U+FFFE, U+FFFF
        const bool control = length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // These cases go before the escapes, because XML 1.0 forbids such characters even as
        // character references.
        if (length == 0 || noncharacter || control) {
            out += REPLACEMENT;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            // Element content may not contain the sequence "]]>", so a bare ">" is never written.
            out += "&gt;";
        } else if (c == '\r') {
            out += "&#13;";
        } else if (inAttribute && (c == '\'' || c == '"' || c == '\t' || c == '\n')) {
            // A parser turns a literal tab or line feed in an attribute value into a space; as
            // references they are kept.
            out += c == '\'' ? "&apos;" : c == '"' ? "&quot;" : c == '\t' ? "&#9;" : "&#10;";
        } else {
            out.append(text.substr(i, length));
        }
        // A length of 0 must still move on by one byte, or the loop would never end; each such
        // byte gets its own U+FFFD.
        i += std::max<std::size_t>(length, 1);
    }
}

}  // namespace vqmap

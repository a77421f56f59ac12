#include "vqmap/datas/parsers/GmlReader.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/BufferMark.hpp"
#include "vqmap/datas/parsers/GmlCoordinates.hpp"
#include "vqmap/datas/parsers/GmlNames.hpp"
#include "vqmap/datas/parsers/XmlSearch.hpp"
#include "vqmap/platform/XmlDocument.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

using Failure = std::optional<XmlIssue>;

enum Kind { MULTI_POLYGON, MULTI_SURFACE, POLYGON, MULTI_LINE, MULTI_CURVE, LINE, MULTI_POINT, POINT, KINDS };
constexpr std::array<const char*, KINDS> KIND_NAMES = {"gml:MultiPolygon",    "gml:MultiSurface", "gml:Polygon",
                                                       "gml:MultiLineString", "gml:MultiCurve",   "gml:LineString",
                                                       "gml:MultiPoint",      "gml:Point"};
constexpr std::string_view OWN_PREFIX = "velqo:";

// "gml:featureMember", or the same local name under another prefix ("ogr:featureMember", as GDAL
// writes GML 3).
bool isMemberName(std::string_view name, std::string_view local) {
    const std::size_t colon = name.find(':');
    return colon != std::string_view::npos && name.substr(colon + 1) == local;
}

Failure failAt(pugi::xml_node node, std::string what) { return XmlIssue{XmlSearch::offsetOf(node), std::move(what)}; }

Failure readRing(pugi::xml_node ring, VQB& vqb) {
    if (Failure failure = GmlCoordinates::read(ring, vqb)) return failure;
    vqb.endPolyline();
    return {};
}

// Elements inside the polygon named `gml3`, or if there are none, `gml2`.
XmlSearch::NodeList boundaries(pugi::xml_node polygon, const char* gml3, const char* gml2) {
    XmlSearch::NodeList found = XmlSearch::search(polygon, gml3);
    return found.empty() ? XmlSearch::search(polygon, gml2) : found;
}

Failure readPolygon(pugi::xml_node polygon, VQB& face) {
    XmlSearch::NodeList outer, inner;
    for (pugi::xml_node boundary : boundaries(polygon, "gml:exterior", "gml:outerBoundaryIs")) {
        XmlSearch::searchNodes(outer, boundary, "gml:LinearRing");
    }
    if (outer.empty()) return failAt(polygon, "gml:Polygon without an exterior gml:LinearRing");
    for (pugi::xml_node boundary : boundaries(polygon, "gml:interior", "gml:innerBoundaryIs")) {
        XmlSearch::searchNodes(inner, boundary, "gml:LinearRing");
    }
    if (Failure failure = readRing(outer.front(), face)) return failure;
    for (pugi::xml_node ring : inner) {
        if (Failure failure = readRing(ring, face)) return failure;
    }
    face.endPolygon();
    return {};
}

// Each member element of a multi-geometry, read by `read`; a multi-geometry of none fails.
template <typename Read>
Failure readMembers(pugi::xml_node multi, const char* memberName, Read read) {
    const XmlSearch::NodeList members = XmlSearch::search(multi, memberName);
    if (members.empty()) return failAt(multi, std::string(multi.name()) + " without " + memberName);
    for (pugi::xml_node member : members) {
        if (Failure failure = read(member)) return failure;
    }
    return {};
}

Failure readLine(pugi::xml_node line, VQB& vqb) { return readRing(line, vqb); }

// The attributes of a member: its leaf elements, as the class comment says.
std::shared_ptr<Attributes> readAttributes(pugi::xml_node member) {
    auto attributes = std::make_shared<Attributes>();
    for (pugi::xml_node node = member.first_child(); node;) {
        bool branch = false;
        if (node.type() == pugi::node_element) {
            for (pugi::xml_node child = node.first_child(); child && !branch; child = child.next_sibling()) {
                branch = child.type() == pugi::node_element;
            }
            const std::string_view name = node.name();
            if (!branch && !name.starts_with("gml:") && name != "velqo:dummyGeometry") {
                std::string key = name.starts_with(OWN_PREFIX) ? GmlNames::fromXmlName(name.substr(OWN_PREFIX.size()))
                                                               : std::string(name);
                attributes->setValue(std::move(key), XmlSearch::textOf(node));
            }
        }
        node = XmlSearch::nextInScope(node, member, !branch);
    }
    return attributes;
}

// The srsName of the element or of its nearest ancestor that has one.
std::string_view srsNameOf(pugi::xml_node element) {
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        if (const pugi::xml_attribute name = node.attribute("srsName")) return name.value();
    }
    return {};
}

class MemberReader {
public:
    explicit MemberReader(GmlResult& result) : result_(result) {}

    void read(pugi::xml_node member);

private:
    Failure readKind(Kind kind, pugi::xml_node geometry, VQB& vqb);
    VQB& bufferOf(Kind kind) {
        if (kind <= POLYGON) return *result_.vqbFace;
        if (kind <= LINE) return *result_.vqbLine;
        return *result_.vqbPoint;
    }
    std::vector<std::shared_ptr<Attributes>>& datasOf(Kind kind) {
        if (kind <= POLYGON) return result_.dataFace;
        if (kind <= LINE) return result_.dataLine;
        return result_.dataPoint;
    }
    void noteSrsName(pugi::xml_node geometry);

    GmlResult& result_;
};

void MemberReader::read(pugi::xml_node member) {
    std::array<pugi::xml_node, KINDS> first;
    for (pugi::xml_node node = member.first_child(); node; node = XmlSearch::nextInScope(node, member, false)) {
        if (node.type() != pugi::node_element || std::strncmp(node.name(), "gml:", 4) != 0) continue;
        for (std::size_t kind = 0; kind < KINDS; ++kind) {
            if (!first[kind] && std::strcmp(node.name(), KIND_NAMES[kind]) == 0) first[kind] = node;
        }
    }
    std::size_t chosen = 0;
    while (chosen < KINDS && !first[chosen]) ++chosen;
    if (chosen == KINDS) {
        result_.skipped.add(XmlSearch::offsetOf(member),
                            std::string(member.name()) + " skipped: no point, line string or polygon read");
        return;
    }
    const Kind kind = static_cast<Kind>(chosen);
    VQB& vqb = bufferOf(kind);
    const BufferMark mark(vqb);
    if (Failure failure = readKind(kind, first[kind], vqb)) {
        mark.restore(vqb);
        result_.skipped.add(failure->offset, std::string(member.name()) + " skipped: " + failure->message);
        return;
    }
    vqb.endGeometry();
    datasOf(kind).push_back(readAttributes(member));
    noteSrsName(first[kind]);
}

Failure MemberReader::readKind(Kind kind, pugi::xml_node geometry, VQB& vqb) {
    switch (kind) {
        case MULTI_POLYGON:
        case MULTI_SURFACE:
            return readMembers(geometry, "gml:Polygon", [&vqb](pugi::xml_node p) { return readPolygon(p, vqb); });
        case POLYGON:
            return readPolygon(geometry, vqb);
        case MULTI_LINE:
        case MULTI_CURVE:
            return readMembers(geometry, "gml:LineString", [&vqb](pugi::xml_node l) { return readLine(l, vqb); });
        case LINE:
            return readLine(geometry, vqb);
        case MULTI_POINT:
            return readMembers(geometry, "gml:Point",
                               [&vqb](pugi::xml_node p) { return GmlCoordinates::read(p, vqb); });
        case POINT:
        case KINDS:
            break;
    }
    return GmlCoordinates::read(geometry, vqb);
}

void MemberReader::noteSrsName(pugi::xml_node geometry) {
    const std::string_view name = srsNameOf(geometry);
    if (name.empty()) return;
    if (result_.srsName.empty()) {
        result_.srsName = name;
        result_.srsCode = GmlReader::srsCodeOf(name);
    } else if (name != result_.srsName && GmlReader::srsCodeOf(name) != result_.srsCode) {
        result_.skipped.add(XmlSearch::offsetOf(geometry), "srsName " + quoteForMessage(name) + " differs from " +
                                                               quoteForMessage(result_.srsName) +
                                                               ": coordinates kept as they stand");
    }
}

template <typename Parse>
GmlResult readParsed(Parse parse) {
    try {
        return GmlReader::readDocument(parse());
    } catch (const XmlParseError& error) {
        GmlResult failed;
        failed.error = XmlIssue{error.getOffset(), std::string("GML not read: ") + error.what()};
        return failed;
    } catch (const std::exception& error) {  // out of memory, above all
        GmlResult failed;
        failed.error = XmlIssue{-1, std::string("GML not read: ") + error.what()};
        return failed;
    }
}

}  // namespace

GmlResult GmlReader::read(std::string_view text) {
    return readParsed([text] { return XmlDocument::parse(text); });
}

GmlResult GmlReader::readFile(const std::filesystem::path& path) {
    return readParsed([&path] { return XmlDocument::load(path); });
}

GmlResult GmlReader::readDocument(const XmlDocument& document) {
    try {
        return readMembers(document);
    } catch (const std::exception& error) {  // out of memory, above all
        GmlResult failed;
        failed.error = XmlIssue{-1, std::string("GML not read: ") + error.what()};
        return failed;
    }
}

GmlResult GmlReader::readMembers(const XmlDocument& document) {
    GmlResult result;
    MemberReader members(result);
    const pugi::xml_node top = document.document();
    for (pugi::xml_node node = top.first_child(); node;) {
        const bool element = node.type() == pugi::node_element;
        const bool single = element && isMemberName(node.name(), "featureMember");
        const bool several = element && isMemberName(node.name(), "featureMembers");
        if (single) members.read(node);
        if (several) {
            for (pugi::xml_node feature : node.children()) {
                if (feature.type() == pugi::node_element) members.read(feature);
            }
        }
        node = XmlSearch::nextInScope(node, top, single || several);
    }
    if (result.srsName.empty()) {
        const std::string_view name = XmlSearch::searchNode(top, "gml:Envelope").attribute("srsName").value();
        result.srsName = name;
        result.srsCode = srsCodeOf(name);
    }
    return result;
}

std::string GmlReader::srsCodeOf(std::string_view srsName) {
    const std::string name = toLowerAscii(trimBlanks(srsName));
    if (name == "crs:84" || name.ends_with(":crs84") || name.ends_with("/crs84")) return "EPSG:4326";
    std::string_view number;
    for (const std::string_view prefix :
         {"epsg:", "urn:ogc:def:crs:epsg:", "urn:x-ogc:def:crs:epsg:", "http://www.opengis.net/gml/srs/epsg.xml#",
          "http://www.opengis.net/def/crs/epsg/"}) {
        if (!name.starts_with(prefix)) continue;
        // The code is the last field; the fields between (a version, or none) are not checked.
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t last = rest.find_last_of(":/#");
        number = last == std::string_view::npos ? rest : rest.substr(last + 1);
        break;
    }
    const bool digits =
        !number.empty() && number.size() <= 9 && number.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? "EPSG:" + std::string(number) : std::string();
}

}  // namespace vqmap

/*
 * Reads the feature members of a GML document into point, line and polygon buffers, with one
 * Attributes object for each geometry. GmlReader::readMembers walks the tree and hands each
 * feature to a single MemberReader, which chooses one geometry, reads it through GmlCoordinates,
 * puts its axes in order and files the attributes under the same kind. A feature that fails is
 * taken back out of the buffer and listed as skipped, so that geometries and attributes keep the
 * same index. Exceptions end up as the error of the result.
 */
#include "vqmap/datas/parsers/GmlReader.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/BufferMark.hpp"
#include "vqmap/datas/parsers/GmlCoordinates.hpp"
#include "vqmap/datas/parsers/GmlNames.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/platform/io/XmlSearch.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

using Failure = std::optional<XmlIssue>;

// The order carries meaning. MemberReader::read takes the lowest kind it found, so a
// multi-geometry must come before the single kind it holds; bufferOf and datasOf split the kinds
// at POLYGON and LINE; and KIND_NAMES is indexed by it. KINDS is both the count and the answer for
// no kind.
enum Kind { MULTI_POLYGON, MULTI_SURFACE, POLYGON, MULTI_LINE, MULTI_CURVE, LINE, MULTI_POINT, POINT, KINDS };
constexpr std::array<const char*, KINDS> KIND_NAMES = {"gml:MultiPolygon",    "gml:MultiSurface", "gml:Polygon",
                                                       "gml:MultiLineString", "gml:MultiCurve",   "gml:LineString",
                                                       "gml:MultiPoint",      "gml:Point"};
constexpr std::string_view OWN_PREFIX = "velqo:";

// "gml:featureMember", or the same local name under another prefix ("ogr:featureMember", as GDAL
// writes GML 3).
bool isMemberName(std::string_view name, std::string_view local) {
    // A prefix is required: a bare "featureMember" is not taken for a member.
    const std::size_t colon = name.find(':');
    return colon != std::string_view::npos && name.substr(colon + 1) == local;
}

Failure failAt(pugi::xml_node node, std::string what) { return XmlIssue{XmlSearch::offsetOf(node), std::move(what)}; }

// Closes the nodes just read as one polyline. Line strings go through here as well as polygon
// rings.
Failure readRing(pugi::xml_node ring, VQB& vqb) {
    if (Failure failure = GmlCoordinates::read(ring, vqb)) return failure;
    vqb.endPolyline();
    return {};
}

// The boundary elements of a polygon, in one walk (a found boundary is not searched inside).
struct Boundaries {
    // GML 3 and GML 2 names are kept in separate lists, so that readPolygon can choose between
    // them once the walk is over.
    XmlSearch::NodeList exterior, outerBoundaryIs, interior, innerBoundaryIs;
};

Boundaries boundariesOf(pugi::xml_node polygon) {
    Boundaries found;
    for (pugi::xml_node node = polygon.first_child(); node;) {
        const char* name = node.name();
        XmlSearch::NodeList* list = nullptr;
        if (node.type() == pugi::node_element && std::strncmp(name, "gml:", 4) == 0) {
            name += 4;
            list = std::strcmp(name, "exterior") == 0          ? &found.exterior
                   : std::strcmp(name, "interior") == 0        ? &found.interior
                   : std::strcmp(name, "outerBoundaryIs") == 0 ? &found.outerBoundaryIs
                   : std::strcmp(name, "innerBoundaryIs") == 0 ? &found.innerBoundaryIs
                                                               : nullptr;
        }
        if (list) list->push_back(node);
        // The last argument makes the walk pass over the inside of a boundary once it is listed.
        node = XmlSearch::nextInScope(node, polygon, list != nullptr);
    }
    return found;
}

// GML 3's boundary elements, or GML 2's when there are none.
Failure readPolygon(pugi::xml_node polygon, VQB& face) {
    const Boundaries found = boundariesOf(polygon);
    XmlSearch::NodeList outer, inner;
    // One gml:exterior is enough to leave all outerBoundaryIs elements aside; the interior
    // boundaries are chosen separately in the same way.
    for (pugi::xml_node boundary : found.exterior.empty() ? found.outerBoundaryIs : found.exterior) {
        XmlSearch::searchNodes(outer, boundary, "gml:LinearRing");
    }
    if (outer.empty()) return failAt(polygon, "gml:Polygon without an exterior gml:LinearRing");
    for (pugi::xml_node boundary : found.interior.empty() ? found.innerBoundaryIs : found.interior) {
        XmlSearch::searchNodes(inner, boundary, "gml:LinearRing");
    }
    // The exterior goes in before the holes, and endPolygon closes them as one group. A hole that
    // cannot be read fails the whole polygon.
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
        // One bad member fails the whole multi-geometry. The members read before it are still in
        // the buffer, and MemberReader::read takes them out.
        if (Failure failure = read(member)) return failure;
    }
    return {};
}

Failure readLine(pugi::xml_node line, VQB& vqb) { return readRing(line, vqb); }

// Text and comments do not count, so an element holding nothing else is a leaf.
bool hasElementChild(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return true;
    }
    return false;
}

// A leaf element as an attribute, unless it is GML's or the writer's placeholder.
void readLeaf(pugi::xml_node leaf, Attributes& attributes, std::string& storage) {
    const std::string_view name = leaf.name();
    if (name == "velqo:dummyGeometry") return;
    // Names under the engine's own prefix are decoded, so "velqo:_x0032_nd" gives the key "2nd".
    // Others keep their prefix: "topp:NAME" stays as it is.
    std::string key =
        name.starts_with(OWN_PREFIX) ? GmlNames::fromXmlName(name.substr(OWN_PREFIX.size())) : std::string(name);
    attributes.setValue(std::move(key), std::string(XmlSearch::textView(leaf, storage)));
}

// The geometry kind an element name stands for (after "gml:"); KINDS for none.
Kind kindOf(const char* local) {
    // The offset of 4 skips "gml:" in the table, as the caller has already skipped it in the name.
    for (std::size_t kind = 0; kind < KINDS; ++kind) {
        if (std::strcmp(local, KIND_NAMES[kind] + 4) == 0) return static_cast<Kind>(kind);
    }
    return KINDS;
}

// The srsName of the element or of its nearest GML ancestor that has one.
std::string_view srsNameOf(pugi::xml_node element) {
    // The view points into the document and is valid only as long as that lives. An empty srsName
    // also ends the walk.
    for (pugi::xml_node node = element; node && std::strncmp(node.name(), "gml:", 4) == 0; node = node.parent()) {
        if (const pugi::xml_attribute name = node.attribute("srsName")) return name.value();
    }
    return {};
}

// Reads one feature at a time into a shared result. One instance serves the whole document, so the
// last axis decision carries over between features. It keeps a reference and a view, so the result
// and the document must outlive it.
class MemberReader {
public:
    // documentSrsName: the srsName of geometries that name none.
    MemberReader(GmlResult& result, std::string_view documentSrsName)
        : result_(result), documentSrsName_(documentSrsName) {}

    void read(pugi::xml_node member);

private:
    Failure readKind(Kind kind, pugi::xml_node geometry, VQB& vqb);
    // Must split the kinds at the same places as datasOf, or a geometry and its attributes would
    // land in different lists.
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
    bool latitudeFirst(pugi::xml_node geometry);

    GmlResult& result_;
    std::string_view documentSrsName_;
    std::string lastName_;  // the srsName latitudeFirst last decided, and its answer
    bool lastAnswer_ = false;
};

bool MemberReader::latitudeFirst(pugi::xml_node geometry) {
    std::string_view name = srsNameOf(geometry);
    if (name.empty()) name = documentSrsName_;
    // Features tend to repeat the same srsName, so a new decision is made only when it changes.
    // The starting state, an empty name with false, agrees with what isLatitudeFirst gives for an
    // empty name.
    if (name != lastName_) {
        lastName_ = name;
        lastAnswer_ = GmlReader::isLatitudeFirst(name);
    }
    return lastAnswer_;
}

void MemberReader::read(pugi::xml_node member) {
    // One walk: the first element of each geometry kind, and the leaf elements as attributes.
    std::array<pugi::xml_node, KINDS> first;
    auto attributes = std::make_shared<Attributes>();
    std::string storage;
    for (pugi::xml_node node = member.first_child(); node;) {
        bool leaf = false;
        if (node.type() == pugi::node_element) {
            const char* name = node.name();
            const bool gml = std::strncmp(name, "gml:", 4) == 0;
            // The letter test spares most GML elements the search through the names. It holds
            // because each kind's name starts with M, P or L after the prefix; a kind with another
            // first letter would have to be added here.
            const Kind kind = gml && (name[4] == 'M' || name[4] == 'P' || name[4] == 'L') ? kindOf(name + 4) : KINDS;
            // Only the first element of each kind is kept. The walk still goes inside it, so a
            // gml:MultiPolygon also records its first gml:Polygon.
            if (kind != KINDS && !first[kind]) first[kind] = node;
            // GML leaves such as gml:pos are not attributes.
            leaf = !gml && !hasElementChild(node);
            if (leaf) readLeaf(node, *attributes, storage);
        }
        node = XmlSearch::nextInScope(node, member, leaf);
    }
    // Takes the first filled slot in enum order, not in document order: a feature with a gml:Point
    // followed by a gml:Polygon gives the polygon.
    std::size_t chosen = 0;
    while (chosen < KINDS && !first[chosen]) ++chosen;
    if (chosen == KINDS) {
        result_.skipped.add(XmlSearch::offsetOf(member),
                            std::string(member.name()) + " skipped: no point, line string or polygon read");
        return;
    }
    const Kind kind = static_cast<Kind>(chosen);
    VQB& vqb = bufferOf(kind);
    // Must be taken before any node is added, since both the undo and the axis swap start from it.
    const BufferMark mark(vqb);
    if (Failure failure = readKind(kind, first[kind], vqb)) {
        // Takes out the nodes and rings added before the failure, so the next feature starts from
        // a clean buffer.
        mark.restore(vqb);
        result_.skipped.add(failure->offset, std::string(member.name()) + " skipped: " + failure->message);
        return;
    }
    // Done only after the whole geometry is read; the mark keeps the swap off the geometries
    // before it.
    if (latitudeFirst(first[kind])) mark.swapAxes(vqb);
    vqb.endGeometry();
    // Paired with endGeometry above: both happen once for each geometry kept and not at all for a
    // skipped one, which keeps the indexes equal.
    datasOf(kind).push_back(std::move(attributes));
    // Comes last, so a feature that was skipped does not set the srsName of the result.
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
            // A point is read by the call below. KINDS does not get here, as read returns earlier
            // when nothing was found.
            break;
    }
    return GmlCoordinates::read(geometry, vqb);
}

void MemberReader::noteSrsName(pugi::xml_node geometry) {
    const std::string_view name = srsNameOf(geometry);
    if (name.empty()) return;
    // The first geometry kept that names a system decides the name and code of the whole result.
    if (result_.srsName.empty()) {
        result_.srsName = name;
        result_.srsCode = GmlReader::srsCodeOf(name);
    } else if (name != result_.srsName && GmlReader::srsCodeOf(name) != result_.srsCode) {
        // Names are compared by their codes, so "EPSG:4326" beside "urn:ogc:def:crs:EPSG::4326" is
        // no difference. When the codes differ, the geometry stays in its buffer and this entry is
        // only a notice.
        result_.skipped.add(XmlSearch::offsetOf(geometry), "srsName " + quoteForMessage(name) + " differs from " +
                                                               quoteForMessage(result_.srsName) +
                                                               ": coordinates kept as they stand");
    }
}

template <typename Parse>
GmlResult readParsed(Parse parse) {
    try {
        // The parse runs inside the try so that its errors are caught too. The document is a
        // temporary that dies after this statement, so the result must hold no view into it.
        return GmlReader::readDocument(parse());
    } catch (const XmlParseError& error) {
        // This handler comes first because the parse error knows its offset; the general one below
        // has none to give and uses -1.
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
    // Checked before loading, so that a missing file gets its own error and not a parse error.
    if (std::optional<XmlIssue> missing = DocumentResult::missingFile(path)) {
        GmlResult failed;
        failed.error = std::move(missing);
        return failed;
    }
    return readParsed([&path] { return XmlDocument::load(path); });
}

GmlResult GmlReader::readDocument(const XmlDocument& document) {
    // Has its own try because it can also be called directly with a document that is already
    // parsed.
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
    const pugi::xml_node top = document.document();
    // With no envelope, pugixml's null node and attribute give an empty string, so this needs no
    // check. The name serves geometries that state none when their axis order is decided.
    const std::string_view envelopeSrsName = XmlSearch::searchNode(top, "gml:Envelope").attribute("srsName").value();
    MemberReader members(result, envelopeSrsName);
    for (pugi::xml_node node = top.first_child(); node;) {
        const bool element = node.type() == pugi::node_element;
        const bool single = element && isMemberName(node.name(), "featureMember");
        const bool several = element && isMemberName(node.name(), "featureMembers");
        if (single) members.read(node);
        if (several) {
            // Each child element here is a feature itself, while a featureMember is passed whole
            // with the feature inside it.
            for (pugi::xml_node feature : node.children()) {
                if (feature.type() == pugi::node_element) members.read(feature);
            }
        }
        // The walk does not enter a member already read, so a member nested in it is not read a
        // second time.
        node = XmlSearch::nextInScope(node, top, single || several);
    }
    // The envelope's name is a fallback, used only when no geometry kept had one of its own.
    if (result.srsName.empty()) {
        result.srsName = envelopeSrsName;
        result.srsCode = srsCodeOf(envelopeSrsName);
    }
    return result;
}

std::string GmlReader::srsCodeOf(std::string_view srsName) {
    const std::string name = toLowerAscii(trimBlanks(srsName));
    // CRS84 shares the code of EPSG:4326 but has longitude first. isLatitudeFirst answers false
    // for it, as it has none of the EPSG prefixes.
    if (name == "crs:84" || name.ends_with(":crs84") || name.ends_with("/crs84")) return "EPSG:4326";
    std::string_view number;
    for (const std::string_view prefix :
         {"epsg:", "urn:ogc:def:crs:epsg:", "urn:x-ogc:def:crs:epsg:", "http://www.opengis.net/gml/srs/epsg.xml#",
          "http://www.opengis.net/def/crs/epsg/"}) {
        if (!name.starts_with(prefix)) continue;
        // The code is the last field; the fields between (a version, or none) are not checked.
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        // For "urn:ogc:def:crs:EPSG:6.9:4326" the rest is "6.9:4326", and what follows its last
        // colon gives "EPSG:4326". With an empty version the rest is ":4326" and the answer is the
        // same.
        const std::size_t last = rest.find_last_of(":/#");
        number = last == std::string_view::npos ? rest : rest.substr(last + 1);
        break;
    }
    // At most nine digits, which fit a 32-bit integer. Anything else, an unknown prefix included,
    // gives an empty code.
    const bool digits =
        !number.empty() && number.size() <= 9 && number.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? "EPSG:" + std::string(number) : std::string();
}

bool GmlReader::isLatitudeFirst(std::string_view srsName) {
    const std::string name = toLowerAscii(trimBlanks(srsName));
    // Only the URN and the definition URL forms follow the axis order of the EPSG definition. The
    // short "EPSG:4326" is read as longitude first.
    const bool urn = name.starts_with("urn:ogc:def:crs:epsg:") || name.starts_with("urn:x-ogc:def:crs:epsg:");
    if (!urn && !name.starts_with("http://www.opengis.net/def/crs/epsg/")) return false;
    const std::string code = srsCodeOf(name);
    const std::shared_ptr<const SpatialReference> reference = code.empty() ? nullptr : SpatialReference::get(code);
    // An unknown code gives no reference and so false. "urn:ogc:def:crs:EPSG::4326" gives true,
    // while the same form with 3857 gives false, as that system is projected.
    return reference && reference->params.proj == "longlat";
}

}  // namespace vqmap

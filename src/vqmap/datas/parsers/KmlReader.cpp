/*
 * Turns the placemarks of a KML document into three geometry buffers for points, lines and faces,
 * each with parallel lists of attributes and styles. Both read and readFile parse first and go on
 * to readDocument, which turns exceptions into a result with an error. readPlacemarks loads the
 * styles, then hands each placemark to one PlacemarkReader that appends to the shared result.
 * Below it a set Failure travels up to PlacemarkReader::read, which undoes what that placemark
 * added and lists it as skipped, so one bad placemark does not spoil the others.
 */
#include "vqmap/datas/parsers/KmlReader.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/BufferMark.hpp"
#include "vqmap/datas/parsers/CoordinateScan.hpp"
#include "vqmap/datas/parsers/KmlStyleReader.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/platform/io/XmlSearch.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

using Failure = std::optional<XmlIssue>;
using StylePtr = std::shared_ptr<const KmlStyle>;

// A buffer's node count is a 32-bit integer: a document of more nodes is refused, not wrapped.
constexpr std::size_t MAX_NODES = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// An empty Failure means success. Whoever gets a set one returns it at once and leaves the buffers
// half filled, since the undoing is done in PlacemarkReader::read.
Failure failAt(std::ptrdiff_t offset, std::string what) { return XmlIssue{offset, std::move(what)}; }
Failure failAt(pugi::xml_node node, std::string what) { return failAt(XmlSearch::offsetOf(node), std::move(what)); }

// Builds the failure for a tuple that readTuple refused. The text shown runs from the start of the
// tuple to the next white space, so for "121.5x,25 122,25" it is "121.5x,25". The pointer must lie
// inside text, because the offset in the document is worked out from it.
Failure badTuple(pugi::xml_node coordinates, std::string_view text, const char* tuple, const char* why) {
    const char* stop = tuple;
    while (stop < text.data() + text.size() && !CoordinateScan::isSpace(*stop)) ++stop;
    const std::string_view shown(tuple, static_cast<std::size_t>(stop - tuple));
    return failAt(XmlSearch::offsetInText(coordinates, text, tuple),
                  std::string("coordinates: ") + why + " in " + quoteForMessage(shown));
}

// Reads one tuple "x,y[,z]" at p (white space allowed around the commas) and moves p past it.
const char* readTuple(const char*& p, const char* end, double& x, double& y) {
    // Returns null on success, else the reason. A third value must be a number too, though it is
    // then dropped; x and y are set only on success.
    double values[3];
    int count = 0;
    for (;;) {
        // Tested before the array is written, so a fourth value, as in "1,2,3,4", cannot run past
        // values.
        if (count == 3) return "more than three values";
        if (!CoordinateScan::number(p, end, values[count])) return "a value that is not a number";
        ++count;
        const char* next = CoordinateScan::skipSpaces(p, end);
        // A comma, even after blanks, continues the tuple: "1 , 2" is one tuple, while in "1,2
        // 3,4" the blank without a comma ends the first. A comma at the very end leads to a number
        // being looked for and not found.
        if (next < end && *next == ',') {
            p = CoordinateScan::skipSpaces(next + 1, end);
            continue;
        }
        // If no white space was skipped and text remains, something is stuck to the number.
        if (next == p && p < end) return "a value that is not a number";  // e.g. "121.5x"
        p = next;
        break;
    }
    if (count < 2) return "a tuple of one value";
    x = values[0];
    y = values[1];
    return nullptr;
}

// The fewest and most tuples an element may hold under KmlReadRules::nodeCounts.
struct NodeRange {
    std::size_t least = 0;
    std::size_t most = MAX_NODES;
};
// Accepts zero tuples as well, so an element without coordinates passes and adds no nodes.
constexpr NodeRange ANY_NODES{};
constexpr NodeRange POINT_NODES{1, 1};
constexpr NodeRange LINE_NODES{2, MAX_NODES};
// Tuples are counted as written, a repeated closing one included, so a ring A, B, A has 3 and
// passes.
constexpr NodeRange RING_NODES{3, MAX_NODES};

// Appends the nodes of the element's "coordinates" child, if it has one; a count outside range
// fails.
Failure readCoordinates(pugi::xml_node element, VQB& vqb, NodeRange range) {
    // The buffer may already hold nodes of earlier elements, so this element's count is the growth
    // from here.
    const std::size_t before = vqb.srcXs.vector.size();
    const pugi::xml_node coordinates = element.child("coordinates");
    if (coordinates) {
        // Declared ahead of the view because text may refer to it, and it must live as long as
        // text and the pointers into it.
        std::string storage;
        const std::string_view text = XmlSearch::textView(coordinates, storage);
        const char* p = text.data();
        const char* end = p + text.size();
        while ((p = CoordinateScan::skipSpaces(p, end)) < end) {
            const char* tuple = p;
            double x = 0, y = 0;
            if (const char* why = readTuple(p, end, x, y)) return badTuple(coordinates, text, tuple, why);
            // Tested before each append, so the buffer as a whole, not just this element, stops at
            // MAX_NODES.
            if (vqb.srcXs.vector.size() >= MAX_NODES) return failAt(coordinates, "more nodes than a buffer holds");
            vqb.addNewNode(x, y);
        }
    }
    const std::size_t count = vqb.srcXs.vector.size() - before;
    if (count < range.least || count > range.most) {
        return failAt(element, std::string(element.name()) + " of " + std::to_string(count) + " tuples");
    }
    return {};
}

// One face: the outer ring, then every ring of every inner boundary.
Failure readPolygon(pugi::xml_node polygon, VQB& face, NodeRange ring) {
    // Takes the first LinearRing of the first outerBoundaryIs; pugixml gives a null node when
    // either is absent, so the chained call is allowed.
    const pugi::xml_node outer = polygon.child("outerBoundaryIs").child("LinearRing");
    if (!outer) return failAt(polygon, "Polygon without outerBoundaryIs/LinearRing");
    if (Failure failure = readCoordinates(outer, face, ring)) return failure;
    // Closes the ring just read. Without it the nodes of the next ring would run on in the same
    // polyline.
    face.endPolyline();
    for (pugi::xml_node inner : polygon.children("innerBoundaryIs")) {
        for (pugi::xml_node linearRing : inner.children("LinearRing")) {
            if (Failure failure = readCoordinates(linearRing, face, ring)) return failure;
            face.endPolyline();
        }
    }
    // Ends the polygon but not the geometry, so that several polygons of a MultiGeometry can share
    // one geometry, ended by endFace.
    face.endPolygon();
    return {};
}

// Reads placemarks one at a time into a result it holds by reference, which must therefore outlive
// it. For each kind, the number of geometries in the buffer and the lengths of its data and style
// lists have to grow together.
class PlacemarkReader {
public:
    // Without nodeCounts every kind accepts any number of tuples up to MAX_NODES.
    PlacemarkReader(KmlResult& result, const KmlReadRules& rules)
        : result_(result),
          everyKind_(rules.everyKindOfMultiGeometry),
          point_(rules.nodeCounts ? POINT_NODES : ANY_NODES),
          line_(rules.nodeCounts ? LINE_NODES : ANY_NODES),
          ring_(rules.nodeCounts ? RING_NODES : ANY_NODES) {}

    void read(pugi::xml_node placemark);

private:
    Failure readGeometries(pugi::xml_node placemark, const std::shared_ptr<Attributes>& data, const StylePtr& style);
    Failure readMultiGeometry(pugi::xml_node multi, const std::shared_ptr<Attributes>& data, const StylePtr& style);
    // Ends the geometry and adds one entry to both lists in one go, so an index means the same
    // feature in all three. The nodes must have been appended before.
    void endPoint(const std::shared_ptr<Attributes>& data, const StylePtr& style) {
        result_.vqbPoint->endGeometry();
        result_.dataPoint.push_back(data);
        result_.stylePoint.push_back(style);
    }
    void endLine(const std::shared_ptr<Attributes>& data, const StylePtr& style) {
        result_.vqbLine->endGeometry();
        result_.dataLine.push_back(data);
        result_.styleLine.push_back(style);
    }
    void endFace(const std::shared_ptr<Attributes>& data, const StylePtr& style) {
        result_.vqbFace->endGeometry();
        result_.dataFace.push_back(data);
        result_.styleFace.push_back(style);
    }

    KmlResult& result_;
    bool everyKind_;
    NodeRange point_, line_, ring_;
};

void PlacemarkReader::read(pugi::xml_node placemark) {
    // One Attributes object is shared by all geometries of the placemark, so a later change
    // through one of them shows in the others.
    auto data = std::make_shared<Attributes>();
    if (pugi::xml_node name = placemark.child("name")) data->setValue("name", XmlSearch::textOf(name));
    if (pugi::xml_node text = placemark.child("description")) data->setValue("description", XmlSearch::textOf(text));
    StylePtr style;
    if (pugi::xml_node url = placemark.child("styleUrl")) {
        // The trimmed text is looked up whole, so the keys of styles must have the same form as
        // the styleUrl. A url that is not found leaves the style null and is no failure.
        const auto found = result_.styles.find(std::string(trimBlanks(XmlSearch::textOf(url))));
        if (found != result_.styles.end()) style = found->second;
    }
    // Marks and list sizes have to be taken before any geometry is read, since they are the state
    // to go back to.
    const BufferMark points(*result_.vqbPoint), lines(*result_.vqbLine), faces(*result_.vqbFace);
    const std::size_t counts[3] = {result_.dataPoint.size(), result_.dataLine.size(), result_.dataFace.size()};
    const Failure failure = readGeometries(placemark, data, style);
    // A placemark without geometry also ends here: it adds nothing and is not listed as skipped.
    if (!failure) return;
    // All three kinds go back, not only the failing one: if a Point was read and the LineString
    // after it is bad, the point is removed too. Buffers and lists are cut together to keep their
    // indexes matched.
    points.restore(*result_.vqbPoint);
    lines.restore(*result_.vqbLine);
    faces.restore(*result_.vqbFace);
    result_.dataPoint.resize(counts[0]);
    result_.stylePoint.resize(counts[0]);
    result_.dataLine.resize(counts[1]);
    result_.styleLine.resize(counts[1]);
    result_.dataFace.resize(counts[2]);
    result_.styleFace.resize(counts[2]);
    // The count test guards at, which throws for a missing key; a placemark without a name is
    // reported without a label.
    const OptionValue* name = data->hash.count("name") ? &data->hash.at("name") : nullptr;
    const std::string label = name && name->asText() ? " " + quoteForMessage(*name->asText()) : "";
    result_.skipped.add(failure->offset, "Placemark" + label + " skipped: " + failure->message);
}

Failure PlacemarkReader::readGeometries(pugi::xml_node placemark, const std::shared_ptr<Attributes>& data,
                                        const StylePtr& style) {
    // The kinds are tested one after another, not as alternatives, so a placemark with both a
    // Point and a LineString adds an entry to each buffer. Only the first child of each kind is
    // read.
    if (pugi::xml_node point = placemark.child("Point")) {
        if (Failure failure = readCoordinates(point, *result_.vqbPoint, point_)) return failure;
        endPoint(data, style);
    }
    if (pugi::xml_node line = placemark.child("LineString")) {
        if (Failure failure = readCoordinates(line, *result_.vqbLine, line_)) return failure;
        result_.vqbLine->endPolyline();
        endLine(data, style);
    }
    if (pugi::xml_node polygon = placemark.child("Polygon")) {
        if (Failure failure = readPolygon(polygon, *result_.vqbFace, ring_)) return failure;
        endFace(data, style);
    }
    if (pugi::xml_node multi = placemark.child("MultiGeometry")) return readMultiGeometry(multi, data, style);
    return {};
}

// Points first, then lines, then polygons; after the first kind found only when every kind is read.
Failure PlacemarkReader::readMultiGeometry(pugi::xml_node multi, const std::shared_ptr<Attributes>& data,
                                           const StylePtr& style) {
    // Only direct children count, so a MultiGeometry nested in this one is not entered.
    bool found = false;
    if (multi.child("Point")) {
        for (pugi::xml_node point : multi.children("Point")) {
            if (Failure failure = readCoordinates(point, *result_.vqbPoint, point_)) return failure;
        }
        // Called once after the loop, so all points form a single geometry: two Points give one
        // entry with two nodes.
        endPoint(data, style);
        found = true;
    }
    // With two Points and a LineString, found is already true here, so the line is read only if
    // everyKind_ is set.
    if (multi.child("LineString") && (everyKind_ || !found)) {
        for (pugi::xml_node line : multi.children("LineString")) {
            if (Failure failure = readCoordinates(line, *result_.vqbLine, line_)) return failure;
            // Each LineString becomes a polyline of its own within the one geometry that endLine
            // closes.
            result_.vqbLine->endPolyline();
        }
        endLine(data, style);
        found = true;
    }
    if (multi.child("Polygon") && (everyKind_ || !found)) {
        for (pugi::xml_node polygon : multi.children("Polygon")) {
            if (Failure failure = readPolygon(polygon, *result_.vqbFace, ring_)) return failure;
        }
        endFace(data, style);
    }
    return {};
}

// Takes the parsing as a callable so that it runs inside the try, and a document that cannot be
// parsed comes back as a result with an error.
template <typename Parse>
KmlResult readParsed(Parse parse, const KmlReadRules& rules = {}) {
    try {
        return KmlReader::readDocument(parse(), rules);
    } catch (const XmlParseError& error) {
        // Caught ahead of the general case to keep the offset at which parsing stopped.
        KmlResult failed;
        failed.error = XmlIssue{error.getOffset(), std::string("KML not read: ") + error.what()};
        return failed;
    } catch (const std::exception& error) {  // out of memory, above all
        KmlResult failed;
        // There is no position in the text to report here, hence the offset of -1.
        failed.error = XmlIssue{-1, std::string("KML not read: ") + error.what()};
        return failed;
    }
}

}  // namespace

KmlResult KmlReader::read(std::string_view text, const KmlReadRules& rules) {
    return readParsed([text] { return XmlDocument::parse(text); }, rules);
}

KmlResult KmlReader::readFile(const std::filesystem::path& path) {
    // Checked first, so a missing file gets its own error instead of the "KML not read" wording.
    if (std::optional<XmlIssue> missing = DocumentResult::missingFile(path)) {
        KmlResult failed;
        failed.error = std::move(missing);
        return failed;
    }
    // No rules are passed on, so a file is read under the default KmlReadRules.
    return readParsed([&path] { return XmlDocument::load(path); });
}

KmlResult KmlReader::readDocument(const XmlDocument& document, const KmlReadRules& rules) {
    // Has its own try because callers may come here directly with a parsed document, without
    // passing through readParsed.
    try {
        return readPlacemarks(document, rules);
    } catch (const std::exception& error) {  // out of memory, above all
        KmlResult failed;
        failed.error = XmlIssue{-1, std::string("KML not read: ") + error.what()};
        return failed;
    }
}

KmlResult KmlReader::readPlacemarks(const XmlDocument& document, const KmlReadRules& rules) {
    KmlResult result;
    const pugi::xml_node top = document.document();
    // Styles and style maps must be loaded before the first placemark is read, as each placemark
    // looks up its styleUrl in result at once, wherever the style stands in the document.
    KmlStyleReader::loadStyles(XmlSearch::search(top, "Style"), result);
    KmlStyleReader::loadStyleMaps(XmlSearch::search(top, "StyleMap"), result);
    PlacemarkReader placemarks(result, rules);
    XmlSearch::NodeList found = XmlSearch::search(top, "Placemark");
    for (pugi::xml_node placemark : found) placemarks.read(placemark);
    return result;
}

XmlDocument KmlReader::write(const std::vector<std::shared_ptr<Feature>>& /*features*/) {
    return XmlDocument::parse("<kml/>");
}

}  // namespace vqmap

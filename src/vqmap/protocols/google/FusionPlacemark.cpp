#include "vqmap/protocols/google/FusionPlacemark.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/geometries/MultiPolygon.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap {

namespace {

struct Nodes {
    TypedArray<double> xs;
    TypedArray<double> ys;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One tuple "x,y[,z]" from text[at]; false when it is not one.
bool parseTuple(std::string_view text, std::size_t& at, Nodes& nodes) {
    double values[3] = {0, 0, 0};
    int count = 0;
    for (;;) {
        if (count == 3) return false;
        const char* begin = text.data() + at;
        auto [end, error] = std::from_chars(begin, text.data() + text.size(), values[count]);
        if (error != std::errc() || !std::isfinite(values[count])) return false;
        ++count;
        at += static_cast<std::size_t>(end - begin);
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at >= text.size() || text[at] != ',') break;
        ++at;
        while (at < text.size() && isBlank(text[at])) ++at;
    }
    if (count < 2) return false;
    nodes.xs.push(values[0]);
    nodes.ys.push(values[1]);
    return true;
}

// The tuples of the element's "coordinates" child, converted into srsCode; none when there are
// fewer than `minimum` (or more than `maximum`) or anything is not a number.
std::optional<Nodes> readNodes(pugi::xml_node element, std::size_t minimum, std::size_t maximum,
                               std::string_view srsCode) {
    const std::string_view text = element.child("coordinates").text().get();
    Nodes nodes;
    for (std::size_t at = 0;;) {
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at >= text.size()) break;
        if (!parseTuple(text, at, nodes) || nodes.xs.getCount() > maximum) return std::nullopt;
    }
    if (nodes.xs.getCount() < minimum) return std::nullopt;
    ProjHx::transformCoords(ProjHx::WGS84, srsCode, nodes.xs, nodes.ys);
    return nodes;
}

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

std::shared_ptr<GeoPoint> readPoint(pugi::xml_node element, std::string_view srsCode) {
    std::optional<Nodes> nodes = readNodes(element, 1, 1, srsCode);
    if (!nodes) return nullptr;
    return std::make_shared<GeoPoint>(Coord{nodes->xs.get(0), nodes->ys.get(0)});
}

std::shared_ptr<LineString> readLine(pugi::xml_node element, std::string_view srsCode) {
    std::optional<Nodes> nodes = readNodes(element, 2, kAny, srsCode);
    if (!nodes) return nullptr;
    return std::make_shared<LineString>(std::move(nodes->xs), std::move(nodes->ys));
}

std::shared_ptr<LinearRing> readRing(pugi::xml_node ring, std::string_view srsCode) {
    std::optional<Nodes> nodes = readNodes(ring, 3, kAny, srsCode);
    if (!nodes) return nullptr;
    return std::make_shared<LinearRing>(std::move(nodes->xs), std::move(nodes->ys));
}

std::shared_ptr<Polygon> readPolygon(pugi::xml_node element, std::string_view srsCode) {
    std::shared_ptr<LinearRing> exterior = readRing(element.child("outerBoundaryIs").child("LinearRing"), srsCode);
    if (!exterior) return nullptr;
    std::vector<std::shared_ptr<LinearRing>> holes;
    for (pugi::xml_node inner : element.children("innerBoundaryIs")) {
        for (pugi::xml_node ring : inner.children("LinearRing")) {
            std::shared_ptr<LinearRing> hole = readRing(ring, srsCode);
            if (!hole) return nullptr;
            holes.push_back(std::move(hole));
        }
    }
    return std::make_shared<Polygon>(std::move(exterior), std::move(holes));
}

// The first geometry of each kind, in the order they were met.
struct Found {
    std::shared_ptr<Geometry> polygon;
    std::shared_ptr<Geometry> line;
    std::shared_ptr<Geometry> point;

    void keep(std::shared_ptr<Geometry>& slot, std::shared_ptr<Geometry> geometry) {
        if (!slot && geometry) slot = std::move(geometry);
    }
    std::shared_ptr<Geometry> first() const { return polygon ? polygon : line ? line : point; }
};

// One member alone, several as their multi-geometry, none as null.
template <typename Multi, typename Member>
std::shared_ptr<Geometry> collect(const std::vector<std::shared_ptr<Member>>& members) {
    if (members.empty()) return nullptr;
    if (members.size() == 1) return members.front();
    return std::make_shared<Multi>(members);
}

void readMulti(pugi::xml_node multi, std::string_view srsCode, Found& found) {
    std::vector<std::shared_ptr<Polygon>> polygons;
    std::vector<std::shared_ptr<LineString>> lines;
    std::vector<std::shared_ptr<GeoPoint>> points;
    for (pugi::xml_node child : multi.children()) {
        const std::string_view name = child.name();
        if (name == "Polygon") {
            if (auto polygon = readPolygon(child, srsCode)) polygons.push_back(std::move(polygon));
        } else if (name == "LineString") {
            if (auto line = readLine(child, srsCode)) lines.push_back(std::move(line));
        } else if (name == "Point") {
            if (auto point = readPoint(child, srsCode)) points.push_back(std::move(point));
        }
    }
    found.keep(found.polygon, collect<MultiPolygon>(polygons));
    found.keep(found.line, collect<MultiLineString>(lines));
    found.keep(found.point, collect<MultiPoint>(points));
}

}  // namespace

std::shared_ptr<Geometry> FusionPlacemark::read(std::string_view cell, std::string_view srsCode) {
    std::optional<XmlDocument> document;
    try {
        document = XmlDocument::parse("<Placemark>" + std::string(cell) + "</Placemark>");
    } catch (const XmlParseError&) {
        return nullptr;
    }
    Found found;
    for (pugi::xml_node child : document->root().children()) {
        const std::string_view name = child.name();
        if (name == "Polygon") {
            found.keep(found.polygon, readPolygon(child, srsCode));
        } else if (name == "LineString") {
            found.keep(found.line, readLine(child, srsCode));
        } else if (name == "Point") {
            found.keep(found.point, readPoint(child, srsCode));
        } else if (name == "MultiGeometry") {
            readMulti(child, srsCode, found);
        }
    }
    return found.first();
}

}  // namespace vqmap

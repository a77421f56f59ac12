#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/core/TypedArray.hpp"

namespace vqmap {

class Attributes;
class Feature;
class Geometry;
class GeoPoint;
class LineString;
class MultiLineString;
class MultiPoint;
class MultiPolygon;
class Polygon;
class XmlDocument;

// Writes features as a WFS feature collection in GML 2 form, under the engine's own prefix
// "velqo": per feature a gml:featureMember holding a velqo:content (fid = the feature's id) with
// a velqo:geometryProperty and one velqo:<name> element per attribute. Points, line strings,
// polygons and their multi forms are written; any other geometry (a linear ring, an envelope, a
// plain collection, none) as <velqo:dummyGeometry/>. A polygon always has an inner boundary
// element, empty without holes. Numbers take the shortest form that reads back as the same
// 64-bit value.
//
// Attribute keys become element names through GmlNames (so "topp:NAME" and CJK keys are written
// and read back); values are their text form, XML-escaped ("&", "<", ">", and a carriage return
// as a character reference so it survives line-end handling). Characters XML cannot hold at all
// (controls other than tab, line feed and carriage return; bytes that are not UTF-8; U+FFFE,
// U+FFFF) are written as U+FFFD. So the text is always well-formed. Attributes follow the table's
// own key order.
class GmlWriter {
public:
    static constexpr const char* NS_WFS = "xmlns:wfs='http://www.opengis.net/wfs'";
    static constexpr const char* NS_GML = "xmlns:gml='http://www.opengis.net/gml'";
    static constexpr const char* NS_VELQO = "xmlns:velqo='urn:x-vqmap:velqo'";

    // The collection's text parsed into a document.
    static XmlDocument write(const std::vector<std::shared_ptr<Feature>>& features);
    // The collection as text, in the order of the list.
    static std::string writeText(const std::vector<std::shared_ptr<Feature>>& features);

    static std::string writeFeature(const Feature& feature);
    // Null writes the dummy geometry.
    static std::string writeGeometry(const Geometry* geometry);
    static std::string writePoint(const GeoPoint& point);
    static std::string writeLineString(const LineString& line);
    static std::string writePolygon(const Polygon& polygon);
    static std::string writeMultiPoint(const MultiPoint& multi);
    static std::string writeMultiLineString(const MultiLineString& multi);
    static std::string writeMultiPolygon(const MultiPolygon& multi);
    // Nodes "x,y" apart by one blank, as many as the shorter list.
    static std::string writeCoordinates(const TypedArray<double>& xs, const TypedArray<double>& ys);
    static std::string writeAttributes(const Attributes& attributes);

    // Text escaped for element content, or (inAttribute) for a quoted attribute value, where
    // both quote marks, tabs and line feeds are escaped as well.
    static std::string escapeText(std::string_view text, bool inAttribute = false);

private:
    static void appendGeometry(std::string& out, const Geometry* geometry);
    static void appendPoint(std::string& out, const GeoPoint& point);
    static void appendLineString(std::string& out, const LineString& line);
    static void appendPolygon(std::string& out, const Polygon& polygon);
    static void appendCoordinates(std::string& out, const TypedArray<double>& xs, const TypedArray<double>& ys);
    static void appendAttributes(std::string& out, const Attributes& attributes);
    static void appendFeature(std::string& out, const Feature& feature);
    static void appendEscaped(std::string& out, std::string_view text, bool inAttribute);
};

}  // namespace vqmap

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vqmap/datas/parsers/GmlResult.hpp"

namespace vqmap {

class XmlDocument;

// Reads the feature members of a GML 2.1.2 or 3.1.1 document (a WFS GetFeature or WMS
// GetFeatureInfo reply) into three geometry buffers with their attributes.
//
// Members are every gml:featureMember, and every child element of a gml:featureMembers, depth
// first in document order, not inside a found one; the same local names under another prefix
// count too ("ogr:featureMember", as GDAL writes GML 3). In each, the first kind found in this order
// of preference decides, and only its first element is read: gml:MultiPolygon or gml:MultiSurface
// (one face per gml:Polygon inside), gml:Polygon (one face), gml:MultiLineString or
// gml:MultiCurve (one part per gml:LineString inside), gml:LineString (one part), gml:MultiPoint
// (a node per gml:Point inside), gml:Point. Surfaces and curves made of patches or segments are
// not read. A polygon is the first gml:LinearRing inside its gml:exterior elements (GML 3; else
// gml:outerBoundaryIs), then every gml:LinearRing inside its gml:interior elements (else
// gml:innerBoundaryIs). Coordinates: GmlCoordinates. A geometry whose srsName (its own or its
// nearest GML ancestor's; without one, the document's first gml:Envelope's) is latitude first
// (isLatitudeFirst) has its two axes swapped, so x is always longitude or easting.
//
// Attributes: the leaf elements under the member (its own child elements, searched down through
// elements that have element children), except those named "gml:..." and the writer's
// "velqo:dummyGeometry", each under its name as written with its text (entities decoded). Names
// under the engine's own prefix "velqo:" are stored without it and decoded (GmlNames), so a
// document from GmlWriter reads back with the keys it was written from. A later leaf of the same
// name replaces an earlier one.
//
// Bad input never fails the whole document, except when it is not XML: a member with no geometry
// read, whose coordinates are bad, or whose polygon has no exterior ring is skipped whole and
// listed in `skipped` with the offset of the bad element. Nothing here throws.
class GmlReader {
public:
    // The two GML versions as MIME texts (nothing in the engine uses them).
    static constexpr const char* GML2 = "text/xml; subtype = gml/2.1.2";
    static constexpr const char* GML3 = "text/xml; subtype = gml/3.1.1";

    // UTF-8 text (a fuzz target or a reply body: any bytes).
    static GmlResult read(std::string_view text);
    // A regular file only (XmlDocument::load); its encoding is taken from its byte-order mark or declaration.
    // Nothing at the path gives the error "no such file: PATH".
    static GmlResult readFile(const std::filesystem::path& path);
    static GmlResult readDocument(const XmlDocument& document);

    // The engine code of an srsName in one of the usual forms: "EPSG:3826",
    // "urn:ogc:def:crs:EPSG::3826" (any version, "x-ogc" too), "http://www.opengis.net/gml/srs/
    // epsg.xml#3826", "http://www.opengis.net/def/crs/EPSG/0/3826"; the CRS84 forms give
    // "EPSG:4326". Anything else gives the empty text.
    static std::string srsCodeOf(std::string_view srsName);
    // True when the name is an OGC URN ("urn:ogc:def:crs:EPSG::4326", "x-ogc" too) or URL
    // ("http://www.opengis.net/def/crs/EPSG/0/4326") of a code the registry holds as a
    // geographic system: those name EPSG's axis order, latitude first. The short forms
    // ("EPSG:4326", ".../gml/srs/epsg.xml#4326"), CRS84 and projected grids are x first, and so
    // are codes the registry does not hold.
    static bool isLatitudeFirst(std::string_view srsName);

private:
    static GmlResult readMembers(const XmlDocument& document);
};

}  // namespace vqmap

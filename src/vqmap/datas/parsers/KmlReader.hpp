#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "vqmap/datas/parsers/KmlResult.hpp"

namespace vqmap {

class Feature;
class XmlDocument;

// What KmlReader reads beyond documents: geometry fragments (a Fusion table's cells) want these.
struct KmlReadRules {
    // A MultiGeometry gives one geometry of each kind among its children (its points, its lines,
    // its polygons), not only the first kind found.
    bool everyKindOfMultiGeometry = false;
    // A Point holds exactly one tuple, a LineString two or more, a LinearRing three or more; any
    // other count skips the placemark, as a bad number does.
    bool nodeCounts = false;
};

// Reads a KML document: its placemarks into three geometry buffers (points, lines, polygons)
// with their names and descriptions, and its shared styles (KmlStyleReader).
//
// Order of reading: every Style element of the document (depth first, not inside a found one),
// then every StyleMap, then every Placemark, each in document order. Element names are matched
// as written, so the document's elements must be in the default namespace.
//
// Per placemark, the first direct child of each name counts: "name" and "description" give the
// attributes; "styleUrl" is looked up in the shared styles; then a "Point", a "LineString", a
// "Polygon" and a "MultiGeometry" child each add one geometry of their kind. A multi-geometry
// takes one kind only, in the order Point, LineString, Polygon (its direct children; nested
// multi-geometries are not read). A polygon is the LinearRing of its outerBoundaryIs, then every
// LinearRing of every innerBoundaryIs, as one face.
//
// Coordinates are tuples "lon,lat[,alt]" apart by any run of white space (blanks, tabs, line
// breaks); white space around the commas is allowed; the altitude is dropped. A ring, line or
// point without a "coordinates" child, or with an empty one, is still a geometry, of no node.
//
// Bad input never fails the whole document, except when it is not XML: a placemark whose
// coordinates are not numbers, whose tuples have fewer than two or more than three values, or
// whose polygon has no outer ring is skipped whole (none of its geometries is kept) and listed in
// `skipped` with the offset of the bad element. Nothing here throws.
//
// KmlReadRules narrow or widen this; the defaults read documents as described above.
class KmlReader {
public:
    // UTF-8 text (a fuzz target or a reply body: any bytes).
    static KmlResult read(std::string_view text, const KmlReadRules& rules = {});
    // A regular file only (XmlDocument::load); its encoding is taken from its byte-order mark or declaration.
    // Nothing at the path gives the error "no such file: PATH".
    static KmlResult readFile(const std::filesystem::path& path);
    // A document already parsed (e.g. a Placemark fragment wrapped by a caller).
    static KmlResult readDocument(const XmlDocument& document, const KmlReadRules& rules = {});

    // A document of one empty "kml" element, whatever the features: writing KML is not provided.
    static XmlDocument write(const std::vector<std::shared_ptr<Feature>>& features);

private:
    static KmlResult readPlacemarks(const XmlDocument& document, const KmlReadRules& rules);
};

}  // namespace vqmap

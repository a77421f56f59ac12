#pragma once

#include <cstdint>
#include <string_view>

#include "vqmap/platform/io/XmlSearch.hpp"

namespace vqmap {

struct KmlResult;

// The shared styles of a KML document, read into KmlResult::styles.
//
// A Style with a non-empty id is stored under "#" + id (a later one of the same id replaces an
// earlier one). Its base colour c is its own "color" child (0 without); line and fill colour
// start at c, line width at 1, fill alpha at 1. Then, reading direct children only: IconStyle's
// Icon href is the icon; LineStyle's color sets the line colour (its alpha is dropped) and its
// width the line width; PolyStyle's color sets fill colour and alpha, a "fill" of 0 sets both to
// 0, an "outline" of 0 sets line colour and width to 0, applied in that order. Texts are read
// without their surrounding white space; a width that is not a number of 0 or more keeps the
// width it had and is listed in `skipped`.
//
// A StyleMap with an id is stored under "#" + id as the style its "normal" pair names, when that
// style is known (KML writers name placemark styles through style maps).
class KmlStyleReader {
public:
    static void loadStyles(const XmlSearch::NodeList& styles, KmlResult& result);
    static void loadStyleMaps(const XmlSearch::NodeList& maps, KmlResult& result);

    // "aabbggrr" to 0xRRGGBB: characters 6-7, 4-5 and 2-3, in that order, read as one hexadecimal
    // number up to its first non-digit. Missing characters shorten it; no digit gives 0.
    static std::int32_t KMLColorsToRGB(std::string_view text);
    // Characters 0-1 as a hexadecimal number over 255; 1 (opaque) when they hold no digit.
    static double KMLColorsToAlpha(std::string_view text);
};

}  // namespace vqmap

#pragma once

#include <string>

#include "vqmap/datas/parsers/DocumentResult.hpp"

namespace vqmap {

// What a GML document holds, as GmlReader reads it: one geometry per feature member, in the
// buffer of its kind, with its attributes at the same index of the list of that kind; `skipped`
// lists members skipped or read only in part.
struct GmlResult : DocumentResult {
    // The reference system the document declares: the first srsName met on a geometry read (or,
    // without one, on a gml:Envelope), as written, and as an engine code ("EPSG:3826") when it
    // is one of the usual EPSG forms; both empty when the document declares none. Coordinates
    // are x first whatever the name's axis order (GmlReader::isLatitudeFirst).
    std::string srsName;
    std::string srsCode;
};

}  // namespace vqmap

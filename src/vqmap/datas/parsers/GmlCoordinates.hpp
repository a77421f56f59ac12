#pragma once

#include <optional>
#include <pugixml.hpp>

#include "vqmap/datas/parsers/XmlIssue.hpp"

namespace vqmap {

class VQB;

// The coordinates of one GML point, line string or linear ring, appended to a buffer as nodes
// (x, y; further values are dropped). Each coordinate element decides its own dimension:
// - gml:coordinates (GML 2): tuples apart by `ts` (default a blank: any run of white space),
//   values apart by `cs` (default ","), white space allowed around separators that are not
//   themselves white space; 2 to 4 values per tuple. A `decimal` other than "." is refused.
// - gml:pos (GML 3): one position of 2 to 4 values, as many as its srsDimension when it has one.
// - gml:posList (GML 3): values in groups of srsDimension (its own, else the nearest GML ancestor's,
//   else 2); the count of values must be a whole number of groups, and the `count` attribute,
//   when present, must match it (it is compared, never used to reserve memory).
// srsDimension must be 2, 3 or 4. Values are apart by white space (commas also accepted) and
// must be finite numbers. A failure names the bad element and its offset; nodes appended before
// it are the caller's to drop.
class GmlCoordinates {
public:
    // The element's first gml:coordinates; else its first gml:pos, with the gml:pos elements that
    // follow it as siblings (a ring given as a run of positions); else its first gml:posList.
    // Having none is a failure.
    static std::optional<XmlIssue> read(pugi::xml_node element, VQB& vqb);

    static std::optional<XmlIssue> readCoordinates(pugi::xml_node coordinates, VQB& vqb);
    static std::optional<XmlIssue> readPos(pugi::xml_node pos, VQB& vqb);
    static std::optional<XmlIssue> readPosList(pugi::xml_node posList, VQB& vqb);

    // The srsDimension of the element or of its nearest GML ancestor that has one (the walk stops
    // at the first element not named "gml:..."): 0 when none has one, -1 when the one found is
    // not 2, 3 or 4.
    static int dimensionOf(pugi::xml_node element);
};

}  // namespace vqmap

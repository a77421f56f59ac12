/*
 * Finds the coordinate element of a GML geometry, parses its numbers and appends the first two of
 * each position to a VQB as nodes. GmlCoordinates::read picks the element and passes it to the
 * reader of its form. The pos and posList readers share scanValues, while gml:coordinates has its
 * own loop, since its attributes can change the separators. An empty Failure means success
 * throughout, and the first failure ends the reading at once.
 */
#include "vqmap/datas/parsers/GmlCoordinates.hpp"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "vqmap/datas/parsers/CoordinateScan.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/platform/io/XmlSearch.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

using Failure = std::optional<XmlIssue>;

// Keeps the node count within a signed 32-bit integer. addNode checks before it appends, so a
// buffer can reach this size but not pass it.
constexpr std::size_t MAX_NODES = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
constexpr int MAX_VALUES = 4;

Failure failAt(pugi::xml_node element, std::string what) {
    return XmlIssue{XmlSearch::offsetOf(element), std::string(element.name()) + ": " + std::move(what)};
}

// p must point into text, as the offset is worked out from it. The quote runs from p to the next
// white space, so in "1 2x 3" a p at the "2" shows "2x".
Failure failInText(pugi::xml_node element, std::string_view text, const char* p, const char* what) {
    const char* stop = p;
    while (stop < text.data() + text.size() && !CoordinateScan::isSpace(*stop)) ++stop;
    const std::string_view shown(p, static_cast<std::size_t>(stop - p));
    return XmlIssue{XmlSearch::offsetInText(element, text, p),
                    std::string(element.name()) + ": " + what + " at " + quoteForMessage(shown)};
}

Failure addNode(pugi::xml_node element, VQB& vqb, double x, double y) {
    if (vqb.srcXs.vector.size() >= MAX_NODES) return failAt(element, "more nodes than a buffer holds");
    vqb.addNewNode(x, y);
    return {};
}

bool isValueSeparator(char c) { return c == ',' || CoordinateScan::isSpace(c); }

// Calls take(value) for each value of a blank- (or comma-) separated list; false stops.
template <typename Take>
Failure scanValues(pugi::xml_node element, std::string_view text, Take take) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p < end && isValueSeparator(*p)) ++p;
        // Text with no value left is a success, even when it held none at all, so a minimum count
        // is the caller's check. Separators in a row count as one gap: "1,,2" gives two values.
        if (p == end) return {};
        const char* start = p;
        double value = 0;
        // A number has to reach a separator or the end of the text, so "12m" is refused whole and
        // not read as 12.
        if (!CoordinateScan::number(p, end, value) || (p < end && !isValueSeparator(*p))) {
            return failInText(element, text, start, "a value that is not a number");
        }
        // The start of the value goes along so that the callback can point its own failure at it.
        if (Failure failure = take(value, start)) return failure;
    }
}

// A one-character separator attribute, or the default.
bool separatorOf(pugi::xml_node element, const char* name, char fallback, char& separator) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        separator = fallback;
        return true;
    }
    const std::string_view value = attribute.value();
    // An empty or longer attribute leaves a null character here and makes the function return
    // false.
    separator = value.size() == 1 ? value[0] : '\0';
    // A digit, a point or a minus sign can be part of a number, so a split on it would be
    // ambiguous.
    return value.size() == 1 && !(separator >= '0' && separator <= '9') && separator != '.' && separator != '-';
}

}  // namespace

int GmlCoordinates::dimensionOf(pugi::xml_node element) {
    // Up through the GML geometry elements only: the property and feature elements above them
    // carry no srsDimension of the geometry.
    for (pugi::xml_node node = element; node && std::strncmp(node.name(), "gml:", 4) == 0; node = node.parent()) {
        const pugi::xml_attribute attribute = node.attribute("srsDimension");
        if (!attribute) continue;
        // The nearest attribute decides even when its value is bad: the walk does not go on to
        // look for a good one higher up.
        const std::string_view value = trimBlanks(attribute.value());
        return value == "2" ? 2 : value == "3" ? 3 : value == "4" ? 4 : -1;
    }
    return 0;
}

Failure GmlCoordinates::read(pugi::xml_node element, VQB& vqb) {
    // One walk for the first of each of the three elements, in document order.
    pugi::xml_node coordinates, pos, posList;
    // The walk stops early for gml:coordinates alone, because that form outranks the other two.
    // After a gml:pos or gml:posList it must go on, as a gml:coordinates may still follow.
    for (pugi::xml_node node = element.first_child(); node && !coordinates;) {
        const char* name = node.name();
        const bool gml = node.type() == pugi::node_element && std::strncmp(name, "gml:", 4) == 0;
        if (gml && !coordinates && std::strcmp(name + 4, "coordinates") == 0) coordinates = node;
        if (gml && !pos && std::strcmp(name + 4, "pos") == 0) pos = node;
        if (gml && !posList && std::strcmp(name + 4, "posList") == 0) posList = node;
        node = XmlSearch::nextInScope(node, element, false);
    }
    if (coordinates) return readCoordinates(coordinates, vqb);
    if (pos) {
        // Siblings of other names between the positions are stepped over, and the run ends with
        // the parent's children.
        for (; pos; pos = pos.next_sibling("gml:pos")) {
            if (Failure failure = readPos(pos, vqb)) return failure;
        }
        return {};
    }
    if (posList) return readPosList(posList, vqb);
    return failAt(element, "no gml:coordinates, gml:pos or gml:posList");
}

Failure GmlCoordinates::readPos(pugi::xml_node pos, VQB& vqb) {
    const int dimension = dimensionOf(pos);
    if (dimension < 0) return failAt(pos, "srsDimension is not 2, 3 or 4");
    std::string storage;
    const std::string_view text = XmlSearch::textView(pos, storage);
    double values[MAX_VALUES];
    int count = 0;
    Failure failure = scanValues(pos, text, [&](double value, const char* at) -> Failure {
        // The check comes before the store, so a fifth value fails instead of being written past
        // the array.
        if (count == MAX_VALUES) return failInText(pos, text, at, "more than four values");
        values[count++] = value;
        return {};
    });
    if (failure) return failure;
    if (count < 2) return failAt(pos, "a position of fewer than two values");
    // Zero means that no srsDimension was found, and then 2 to 4 values will do. With a stated 3,
    // "10 20" fails here.
    if (dimension != 0 && count != dimension) return failAt(pos, "values do not match its srsDimension");
    return addNode(pos, vqb, values[0], values[1]);
}

Failure GmlCoordinates::readPosList(pugi::xml_node posList, VQB& vqb) {
    int dimension = dimensionOf(posList);
    if (dimension < 0) return failAt(posList, "srsDimension is not 2, 3 or 4");
    // Unlike a gml:pos, a list cannot tell its dimension from the number of its values, so it
    // needs a default.
    if (dimension == 0) dimension = 2;
    std::string storage;
    const std::string_view text = XmlSearch::textView(posList, storage);
    double group[MAX_VALUES];
    int filled = 0;
    std::size_t positions = 0;
    Failure failure = scanValues(posList, text, [&](double value, const char*) -> Failure {
        // The dimension is at most 4, the size of the group, so the index stays in range. With
        // dimension 3, "1 2 3 4 5 6" adds the nodes (1, 2) and (4, 5).
        group[filled++] = value;
        if (filled < dimension) return {};
        filled = 0;
        ++positions;
        return addNode(posList, vqb, group[0], group[1]);
    });
    if (failure) return failure;
    // Values left over from an unfinished group: seven values in dimension 3 leave one here.
    if (filled != 0) return failAt(posList, "values are not a whole number of positions");
    if (const pugi::xml_attribute count = posList.attribute("count")) {
        const std::string_view stated = trimBlanks(count.value());
        // The comparison is between texts, so for four positions "4" matches but "04" does not.
        if (stated != std::to_string(positions)) {
            return failAt(posList, "count " + quoteForMessage(stated) + " does not match its " +
                                       std::to_string(positions) + " positions");
        }
    }
    return {};
}

namespace {

// VALUE means that the same tuple goes on, TUPLE that a new one may start, END that the text is
// used up, and BAD that no valid separator was found.
enum class Separator { VALUE, TUPLE, END, BAD };

// What follows a value at p (moved past the separator and the white space after it).
Separator nextSeparator(const char*& p, const char* end, char cs, char ts) {
    const bool blankCs = CoordinateScan::isSpace(cs), blankTs = CoordinateScan::isSpace(ts);
    // White space is skipped before looking for a visible separator, so with the default
    // separators "1 , 2" is one tuple and not two.
    const char* q = CoordinateScan::skipSpaces(p, end);
    const bool spaced = q != p;
    Separator found = Separator::BAD;
    if (q < end && *q == cs && !blankCs) {
        found = Separator::VALUE;
        ++q;
    } else if (q < end && *q == ts && !blankTs) {
        found = Separator::TUPLE;
        ++q;
    } else if (q == end) {
        found = Separator::END;
    } else if (spaced) {
        // White space counts by itself only when cs or ts is blank. With the defaults, "1,2 3,4"
        // gives VALUE, TUPLE, VALUE, END; with cs "," and ts ";", the blank in "1 2" is BAD.
        found = blankTs ? Separator::TUPLE : blankCs ? Separator::VALUE : Separator::BAD;
    }
    // Leaves p on the next value or at the end. After a last visible ts the caller's outer loop
    // simply ends, but after a last cs it still expects a number and fails.
    p = CoordinateScan::skipSpaces(q, end);
    return found;
}

}  // namespace

Failure GmlCoordinates::readCoordinates(pugi::xml_node coordinates, VQB& vqb) {
    char cs = ',', ts = ' ', decimal = '.';
    if (!separatorOf(coordinates, "cs", ',', cs) || !separatorOf(coordinates, "ts", ' ', ts) || cs == ts) {
        return failAt(coordinates, "cs and ts must be two different one-character separators");
    }
    if (const pugi::xml_attribute attribute = coordinates.attribute("decimal")) {
        decimal = std::string_view(attribute.value()) == "." ? '.' : '\0';
        if (decimal != '.') return failAt(coordinates, "a decimal separator other than \".\" is not read");
    }
    std::string storage;
    const std::string_view text = XmlSearch::textView(coordinates, storage);
    const char* end = text.data() + text.size();
    const char* p = CoordinateScan::skipSpaces(text.data(), end);
    while (p < end) {
        const char* tuple = p;
        double values[MAX_VALUES];
        int count = 0;
        Separator separator = Separator::VALUE;
        while (separator == Separator::VALUE) {
            // Checked before the next number is parsed, since the parser writes straight into the
            // array.
            if (count == MAX_VALUES) return failInText(coordinates, text, tuple, "a tuple of more than four values");
            const char* at = p;
            if (!CoordinateScan::number(p, end, values[count++])) {
                return failInText(coordinates, text, at, "a value that is not a number");
            }
            separator = nextSeparator(p, end, cs, ts);
            if (separator == Separator::BAD) return failInText(coordinates, text, at, "a value that is not a number");
        }
        // With the default separators "10,20,5 30,40" adds (10, 20) and (30, 40), while "10 20"
        // fails here, as each number is then a tuple of its own.
        if (count < 2) return failInText(coordinates, text, tuple, "a tuple of one value");
        if (Failure failure = addNode(coordinates, vqb, values[0], values[1])) return failure;
    }
    return {};
}

}  // namespace vqmap

/*
 * Parses, prints, resizes, shifts and compares boxes held as four plain edges. Except for join,
 * which widens the box in place, the operations leave it unchanged and return a new value. Nothing
 * reorders or checks the edges, so the comparisons assume each minimum is not above its maximum.
 */
#include "vqmap/core/Extent.hpp"

#include <array>
#include <limits>

#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

Extent Extent::fromString(std::string_view text) {
    // Only the leading number of a piece counts, so blanks around a comma need no extra care:
    // parseLeadingNumber skips the ones before a number and ignores the ones after it.
    std::array<double, 4> edges;
    // Edges the loop never reaches, or whose piece has no number, keep this NaN.
    edges.fill(std::numeric_limits<double>::quiet_NaN());
    std::size_t start = 0;
    for (double& edge : edges) {
        if (start > text.size()) break;
        std::size_t comma = text.find(',', start);
        std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (auto value = parseLeadingNumber(piece)) edge = *value;
        // One past the end marks the text as used up, while a trailing comma leaves start equal to
        // the size and yields one more, empty piece. For "1,2" start goes 0, 2, 4 and the loop
        // stops with two edges read.
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    }
    return Extent{edges[0], edges[1], edges[2], edges[3]};
}

std::string Extent::toString() const {
    return formatNumber(minX) + "," + formatNumber(minY) + "," + formatNumber(maxX) + "," + formatNumber(maxY);
}

Extent Extent::zoom(double f) const {
    // Half the growth goes to each side: a span of 10 with f = 2 gives 5, so 0..10 becomes -5..15.
    // A factor below 1 makes it negative and shrinks the box.
    const double dx = getSpanX() * (f - 1) * 0.5;
    const double dy = getSpanY() * (f - 1) * 0.5;
    return Extent{minX - dx, minY - dy, maxX + dx, maxY + dy};
}

Extent Extent::move(double dx, double dy) const { return Extent{minX + dx, minY + dy, maxX + dx, maxY + dy}; }

void Extent::join(const Extent& other) {
    // A NaN edge in other compares false and changes nothing.
    if (other.minX < minX) minX = other.minX;
    if (other.minY < minY) minY = other.minY;
    if (other.maxX > maxX) maxX = other.maxX;
    if (other.maxY > maxY) maxY = other.maxY;
}

bool Extent::pointInside(double x, double y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }

bool Extent::pointOutside(double x, double y) const { return !pointInside(x, y); }

bool Extent::intersectBox(double x1, double y1, double x2, double y2) const {
    // Boxes miss each other only if one lies wholly beyond the other on some axis.
    return !(minX > x2 || maxX < x1 || minY > y2 || maxY < y1);
}

bool Extent::insideBox(double x1, double y1, double x2, double y2) const {
    return minX > x1 && maxX < x2 && minY > y1 && maxY < y2;
}

bool Extent::containBox(double x1, double y1, double x2, double y2) const {
    return minX < x1 && maxX > x2 && minY < y1 && maxY > y2;
}

}  // namespace vqmap

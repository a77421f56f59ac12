/*
 * Turns one line of text into a converted point, a blank marker or an error message. The factory
 * checks both reference codes once, so an existing converter only has to deal with problems in the
 * line itself. Each line is split into fields, both fields are parsed as numbers, and the pair
 * goes through ProjHx before being formatted again.
 */
#include "vqmap/referencing/PointLineConverter.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

namespace {

constexpr std::string_view kBlanks = " \t\r";

// A run of blanks counts as one separator, so leading and trailing blanks yield no empty fields.
// The returned views point into line and are valid only as long as its text is.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = line.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

// The whole field must be one finite number.
std::optional<double> readNumber(std::string_view field) {
    // std::from_chars does not accept a leading plus sign.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // Comparing ptr with the end rejects trailing text such as "12abc"; the finite test rejects
    // "inf" and "nan", which from_chars can parse.
    if (result.ec != std::errc() || result.ptr != field.data() + field.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PointLineConverter> PointLineConverter::create(std::string_view fromCode, std::string_view toCode,
                                                             std::string& problem) {
    // The source is checked first, so its code is the one reported when both are unknown.
    for (std::string_view code : {fromCode, toCode}) {
        const auto reference = SpatialReference::get(code);
        if (!reference || !reference->projection) {
            problem = "unknown reference system \"" + std::string(code) + "\"";
            return std::nullopt;
        }
    }
    return PointLineConverter(fromCode, toCode);
}

PointLineConverter::Result PointLineConverter::convert(std::string_view line) const {
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.empty()) return {Kind::Blank, {}};
    if (fields.size() != 2) {
        return {Kind::Error, "expected two numbers \"x y\", found " + std::to_string(fields.size()) + " fields"};
    }
    const auto x = readNumber(fields[0]);
    const auto y = readNumber(fields[1]);
    if (!x || !y) {
        return {Kind::Error, "not a finite number: \"" + std::string(x ? fields[1] : fields[0]) + "\""};
    }
    Coord point{*x, *y};
    ProjHx::transformCoord(from_, to_, point);  // both codes were checked by create
    return {Kind::Point, formatNumber(point.x) + " " + formatNumber(point.y)};
}

}  // namespace vqmap

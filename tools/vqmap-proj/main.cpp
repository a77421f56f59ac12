// vqmap-proj FROM TO: converts "x y [z]" lines on standard input from one built-in reference
// system to another, one output line per input line as cs2cs does, so that line N of the output
// answers line N of the input.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ArgParser.hpp"
#include "common/ToolPrologue.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr const char* kNoPoint = "* *";  // what cs2cs writes for a point it cannot give

std::string summary() {
    std::string text =
        "  Reads lines \"x y [z]\" (EPSG:4326: longitude latitude in degrees; other codes: easting northing\n"
        "  in metres) and writes one line for each: the converted \"x y\", the height z unchanged, and any\n"
        "  text from a '#' on unchanged. A line of only a '#' comment is written as it is, a blank line\n"
        "  gives \"* *\", and so does a line that is not a point or lies outside FROM's domain (latitudes\n"
        "  beyond ±90°, longitudes beyond ±360°, points a projection cannot reach; with a message on\n"
        "  stderr naming the line; exit status 1). Output that cannot be written is exit status 1 too.\n"
        "  Codes:";
    std::size_t count = 0;
    const auto* rows = vqmap::SpatialReference::builtInDefinitions(count);
    for (std::size_t i = 0; i < count; ++i) text += std::string(" ") + rows[i].first;
    return text + "\n";
}

// The whole field as one finite number (a leading '+' allowed, as cs2cs reads it).
std::optional<double> readNumber(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0;
    if (!vqmap::ArgParser::parseWhole(field, value)) return std::nullopt;
    return value;
}

// The blank-separated fields before a '#' field, and the text from that '#' on (empty if none).
std::vector<std::string_view> splitFields(std::string_view line, std::string_view& comment) {
    std::vector<std::string_view> fields;
    std::size_t start = line.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        if (line[start] == '#') {
            comment = line.substr(start);
            break;
        }
        const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

// Why the point lies outside what the source system can mean, or empty. Degrees: a latitude
// within ±90° and a longitude within ±360°. Projected: the point converted must come back to
// itself, which a point beyond the projection's reach does not (its inverse saturates).
std::string outsideDomain(const vqmap::SpatialReference& source, const vqmap::Coord& point, const vqmap::Coord& out,
                          const std::string& from, const std::string& to) {
    if (source.params.proj == "longlat") {
        if (std::abs(point.y) > 90) return "latitude " + vqmap::formatNumber(point.y) + " is beyond ±90°";
        if (std::abs(point.x) > 360) return "longitude " + vqmap::formatNumber(point.x) + " is beyond ±360°";
        return {};
    }
    vqmap::Coord back = out;
    constexpr double kRoundTrip = 1e-6;  // of the point's size, at least a micrometre
    const double tolerance = kRoundTrip * std::max({1.0, std::abs(point.x), std::abs(point.y)});
    if (vqmap::ProjHx::transformCoord(to, from, back) == vqmap::TransformStatus::Ok &&
        std::abs(back.x - point.x) <= tolerance && std::abs(back.y - point.y) <= tolerance)
        return {};
    return "the point lies outside what " + from + " can reach";
}

// The output line for one input line; problem is set when the line is not a point.
std::string convertLine(std::string_view line, const vqmap::SpatialReference& source, const std::string& from,
                        const std::string& to, std::string& problem) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view comment;
    const std::vector<std::string_view> fields = splitFields(line, comment);
    if (fields.empty() && !comment.empty()) return std::string(line);
    if (fields.empty()) return kNoPoint;
    if (fields.size() > 3 || fields.size() < 2) {
        problem = "expected \"x y\" or \"x y z\", found " + std::to_string(fields.size()) + " field" +
                  (fields.size() == 1 ? "" : "s");
        return kNoPoint;
    }
    for (const std::string_view field : fields) {
        if (!readNumber(field)) {
            problem = "not a finite number: " + vqmap::quoteForMessage(field);
            return kNoPoint;
        }
    }
    const vqmap::Coord input{*readNumber(fields[0]), *readNumber(fields[1])};
    vqmap::Coord point = input;
    if (vqmap::ProjHx::transformCoord(from, to, point) != vqmap::TransformStatus::Ok || !std::isfinite(point.x) ||
        !std::isfinite(point.y)) {
        problem = "the point has no place in " + to;
        return kNoPoint;
    }
    problem = outsideDomain(source, input, point, from, to);
    if (!problem.empty()) return kNoPoint;
    std::string out = vqmap::formatNumber(point.x) + " " + vqmap::formatNumber(point.y);
    if (fields.size() == 3) out += " " + std::string(fields[2]);
    if (!comment.empty()) out += " " + std::string(comment);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    vqmap::ArgParser parser("vqmap-proj", summary());
    parser.addPositional("FROM", "");
    parser.addPositional("TO", "");
    if (const auto stop = vqmap::ToolPrologue::parse(parser, argc, argv)) return *stop;
    const std::string from = *parser.positional("FROM");
    const std::string to = *parser.positional("TO");
    for (const std::string& code : {from, to}) {
        const auto reference = vqmap::SpatialReference::get(code);
        if (!reference || !reference->projection) {
            std::cerr << "vqmap-proj: unknown reference system " << vqmap::quoteForMessage(code) << '\n'
                      << parser.usage();
            return 2;
        }
    }
    const auto source = vqmap::SpatialReference::get(from);
    std::string problem;
    std::string line;
    std::size_t number = 0;
    bool allGood = true;
    while (std::getline(std::cin, line)) {
        ++number;
        problem.clear();
        if (!(std::cout << convertLine(line, *source, from, to, problem) << '\n')) break;
        if (!problem.empty()) {
            std::cerr << "vqmap-proj: line " << number << ": " << problem << '\n';
            allGood = false;
        }
    }
    // Output lost to a full device or a closed stream is a failure, not a silent success.
    if (!std::cout.flush()) {
        std::cerr << "vqmap-proj: cannot write the output (" << std::strerror(errno) << ")\n";
        return 1;
    }
    return allGood ? 0 : 1;
}

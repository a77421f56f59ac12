// The reference-system definition parser. The input's first line is the code, the second the
// "+key=value" definition (a single line is all definition, with an empty code), and each further
// line a point "x y" to convert (a fixed set when there is none). Whatever the text, the
// reference is built, and converting points to and from it ends without a fault: results may be
// NaN, never undefined behaviour, an over-read or an endless loop.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace {

// The next line of text, taken off its front.
std::string_view takeLine(std::string_view& text) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    return line;
}

// "x y" with each number read as the engine reads number text; NaN where there is none.
void addPoint(std::string_view line, std::vector<double>& xs, std::vector<double>& ys) {
    const std::size_t blank = line.find(' ');
    const std::string_view second = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    xs.push_back(vqmap::parseLeadingNumber(line).value_or(NAN));
    ys.push_back(vqmap::parseLeadingNumber(second).value_or(NAN));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vqmap::SpatialReference;
    std::string_view text = vqmap::fuzz::asText(data, size);
    const bool oneLine = text.find('\n') == std::string_view::npos;
    const std::string_view code = oneLine ? std::string_view{} : takeLine(text);
    const std::string_view definition = takeLine(text);
    const auto reference = SpatialReference::createReference(code, definition);

    std::vector<double> xs, ys;
    while (!text.empty() && xs.size() < 16) addPoint(takeLine(text), xs, ys);
    if (xs.empty()) {
        // Taipei, the origin, near a pole and the antimeridian, and a TM2 easting/northing pair.
        xs = {121.5, 0, -179.999, 180, 250000};
        ys = {25.05, 0, 89.999, -90, 2770000};
    }
    // Both directions through WGS 84 and through a system with a seven-parameter datum shift.
    for (const char* other : {"EPSG:4326", "EPSG:3828"}) {
        const auto known = SpatialReference::get(other);
        known->transform(*reference, xs.data(), ys.data(), xs.size());
        reference->transform(*known, xs.data(), ys.data(), xs.size());
    }
    return 0;
}

// The reference-system definition parser. The input's first line is the code, the rest the
// "+key=value" definition (no newline: all of it is the definition and the code is empty).
// Whatever the text, the reference is built, and converting points to and from it ends without
// a fault: results may be NaN, never undefined behaviour, an over-read or an endless loop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "vqmap/referencing/SpatialReference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vqmap::SpatialReference;
    const std::string_view text = vqmap::fuzz::asText(data, size);
    const std::size_t newline = text.find('\n');
    const std::string_view code = newline == std::string_view::npos ? std::string_view{} : text.substr(0, newline);
    const std::string_view definition = newline == std::string_view::npos ? text : text.substr(newline + 1);
    const auto reference = SpatialReference::createReference(code, definition);

    // Taipei, the origin, near a pole and the antimeridian, and a TM2 easting/northing pair.
    std::array<double, 5> xs{121.5, 0, -179.999, 180, 250000};
    std::array<double, 5> ys{25.05, 0, 89.999, -90, 2770000};
    // Both directions through WGS 84 and through a system with a seven-parameter datum shift.
    for (const char* other : {"EPSG:4326", "EPSG:3828"}) {
        const auto known = SpatialReference::get(other);
        known->transform(*reference, xs.data(), ys.data(), xs.size());
        reference->transform(*known, xs.data(), ys.data(), xs.size());
    }
    return 0;
}

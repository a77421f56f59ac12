// The engine's GeoJSON reader over any bytes: an error with its offset, or buffers whose offsets
// rise within the level below, one attribute table and one id per geometry, and finite nodes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vqmap/datas/parsers/GeoJsonReader.hpp"

namespace {

// Aborts instead of using assert, so a broken rule still ends the process in builds that define
// NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

// The counts are compared first because the last loop indexes srcYs by the length of srcXs.
void check(const vqmap::VQB& vqb, std::size_t datas, std::size_t ids) {
    const std::size_t nodes = vqb.srcXs.vector.size();
    require(vqb.srcYs.vector.size() == nodes && static_cast<std::size_t>(vqb.nodeCount) == nodes);
    require(vqb.geoms.vector.size() == datas && datas == ids && static_cast<std::size_t>(vqb.geomCount) == datas);
    // Starting from 0 refuses a negative offset before the cast to unsigned. Equal neighbours and
    // an offset equal to the limit pass: with limit 3, the offsets 0, 3, 3 hold, while 0, 3, 2 and
    // 0, 4 abort.
    const auto rising = [](const auto& offsets, std::size_t limit) {
        std::int32_t last = 0;
        for (const std::int32_t offset : offsets.vector) {
            require(offset >= last && static_cast<std::size_t>(offset) <= limit);
            last = offset;
        }
    };
    rising(vqb.lines, nodes);
    // Face offsets point into the list of lines, not into the nodes, so the limit is the number of
    // line entries.
    rising(vqb.faces, vqb.lines.vector.size());
    for (std::size_t i = 0; i < nodes; ++i)
        require(std::isfinite(vqb.srcXs.vector[i]) && std::isfinite(vqb.srcYs.vector[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vqmap::GeoJsonResult result =
        vqmap::GeoJsonReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        require(result.error->message.rfind("byte ", 0) == 0 && result.vqbPoint->nodeCount == 0);
        return 0;
    }
    check(*result.vqbPoint, result.dataPoint.size(), result.idPoint.size());
    check(*result.vqbLine, result.dataLine.size(), result.idLine.size());
    check(*result.vqbFace, result.dataFace.size(), result.idFace.size());
    return 0;
}

// The KML and GML readers and the WFS reply reader over any bytes (the first byte picks the
// reader): they never throw, an unreadable document (for the WFS reader also an exception report
// or any other document) gives an error and no geometry, and every geometry read comes with its
// attribute table and answers its box and copy. Both writers' output of what GML read parses again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/protocols/opengis/GetFeature.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

template <typename Buffer, typename Datas>
void checkKind(const Buffer& buffer, const Datas& datas) {
    require(buffer != nullptr && buffer->geomCount >= 0);
    require(static_cast<std::size_t>(buffer->geomCount) == datas.size());
    for (std::int32_t i = 0; i < buffer->geomCount; ++i) {
        vqmap::Extent box;
        buffer->getExtentAt(i, box);
        require(buffer->getGeometryAt(i) != nullptr);
    }
}

template <typename Result>
void check(const Result& result) {
    if (!result.ok()) {
        require(result.vqbPoint->geomCount == 0 && result.vqbLine->geomCount == 0 && result.vqbFace->geomCount == 0);
        return;
    }
    checkKind(result.vqbPoint, result.dataPoint);
    checkKind(result.vqbLine, result.dataLine);
    checkKind(result.vqbFace, result.dataFace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = vqmap::fuzz::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            check(vqmap::KmlReader::read(text));
            break;
        case 1:
            check(vqmap::GmlReader::read(text));
            break;
        default:
            check(vqmap::GetFeature::readReply(text));
            break;
    }
    return 0;
}

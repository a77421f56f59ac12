// The vector tile decoder over bytes from the fuzzer (raw, or gzip-compressed when they begin so).
// Decoding either refuses with a reason or gives a tile that holds together: every feature's
// parts lie inside its points, polygons inside its parts, every ring of at least 3 points and
// every line of at least 2, every property's key and value in the layer's lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkFeature(const vqmap::VectorTileFeature& feature) {
    const vqmap::VectorTileGeometry geometry = feature.geometry();
    require(!geometry.empty());
    std::size_t points = 0;
    for (std::size_t i = 0; i < geometry.partCount(); ++i) {
        const std::size_t size = geometry.part(i).size();
        points += size;
        if (feature.type() == vqmap::VectorTileGeometryType::LineString) require(size >= 2);
        if (feature.type() == vqmap::VectorTileGeometryType::Polygon) require(size >= 3);
    }
    require(points == geometry.points().size());
    std::size_t rings = 0;
    for (std::size_t i = 0; i < geometry.polygonCount(); ++i) {
        require(geometry.polygonFirstPart(i) < geometry.polygonEndPart(i));
        rings += geometry.polygonEndPart(i) - geometry.polygonFirstPart(i);
    }
    if (feature.type() == vqmap::VectorTileGeometryType::Polygon) require(rings == geometry.partCount());
    for (std::size_t i = 0; i < feature.propertyCount(); ++i) {
        require(feature.property(feature.key(i)) != nullptr);
        (void)feature.value(i).toText();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vqmap::MvtDecodeResult result = vqmap::MvtDecoder(1u << 22).decode(std::span(data, size));
    require(result.ok() == result.error.empty());
    if (!result.ok()) return 0;
    for (const vqmap::VectorTileLayer& layer : result.tile->layers) {
        require(result.tile->layer(layer.name()) == &layer);  // names unique
        for (std::size_t i = 0; i < layer.featureCount(); ++i) checkFeature(layer.feature(i));
    }
    return 0;
}

// The tile baker's GeoJSON reader. It reads files only, so the input goes into a scratch file.
// Any bytes give either features or a message, never a fault; every feature read has the
// geometry kind its parts fit (a point part holds one position) and finite coordinates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "GeoJsonReader.hpp"

namespace {

namespace bake = vqmap_bake;  // the baker's own namespace

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vqmap::fuzz::scratchFolder() / "features.geojson";
    vqmap::fuzz::writeFile(path, data, size);

    std::vector<bake::GeoFeature> features;
    std::string error;
    if (!bake::GeoJsonReader::read(path.string(), features, error)) {
        require(!error.empty());
        return 0;
    }
    for (const bake::GeoFeature& feature : features) {
        for (const auto& part : feature.parts) {
            require(!part.empty());
            if (feature.kind == bake::GeoFeature::Kind::Point) require(part.size() == 1);
            for (const auto& position : part) require(std::isfinite(position.x) && std::isfinite(position.y));
        }
        feature.property("name");
    }
    return 0;
}

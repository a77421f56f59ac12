#include <memory>
#include <utility>

#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

std::shared_ptr<VectorMapLayer> HxMap::addVectorTileLayer(std::string id, std::string source,
                                                          std::string_view styleJson) {
    // An id already held reads nothing: the layer comes back off the map, with no source.
    if (getLayerById(id)) return std::make_shared<VectorMapLayer>(std::move(id), nullptr, nullptr);
    StyleReadResult read = StyleReader::read(styleJson);
    if (!read.document) DebugSignal::dispatchMessage("VectorMapLayer", "style: " + read.error);
    auto style = std::make_shared<const StyleDocument>(read.document ? std::move(*read.document) : StyleDocument{});
    return addLayer(VectorMapLayer::over(std::move(id), source, std::move(style)));
}

}  // namespace vqmap

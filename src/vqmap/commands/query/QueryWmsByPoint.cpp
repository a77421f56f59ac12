/*
 * Asks a WMS layer's server what lies under the picked point. The request is built here, sent and
 * awaited by the base class, and its GML comes back to readReply.
 */
#include "vqmap/commands/query/QueryWmsByPoint.hpp"

#include <utility>

#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/layers/opengis/AbstractWmsLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

QueryWmsByPoint::QueryWmsByPoint(std::shared_ptr<AbstractWmsLayer> layer) : layer_(std::move(layer)) {}

void QueryWmsByPoint::handleOnExecute() {
    if (!context_ || !map_) return fail("not run on a map");
    if (!layer_ || !layer_->getSpace()) return fail("the WMS layer is on no map");
    // The map's display coordinates: pixels of its view from the top-left corner, as the box's.
    const Point pixel = map_->globalToLocal(context_->point);
    std::unique_ptr<GetFeatureInfo> request = layer_->createGetFeatureInfo(pixel, context_->coord);
    // Stored before send because readReply needs it; as a copy it still matches the request if the
    // layer leaves its map meanwhile.
    srsCode_ = layer_->getSpace()->getSrsCode();
    send(std::move(request));
}

std::optional<std::vector<std::shared_ptr<Feature>>> QueryWmsByPoint::readReply(Protocol& request, std::string& why) {
    // An empty why means success below, so text left in it beforehand would make a good reply
    // fail.
    why.clear();
    const auto providers = GmlProvider::create(request.getResponse().value_or(""), srsCode_, &why);
    if (!why.empty()) return std::nullopt;
    return BufferProvider::featuresOf(providers, srsCode_);
}

}  // namespace vqmap

/*
 * Each cell's box passes from Web Mercator through ProjHx to the GetMap that makeAddressBuilder
 * created, and the result through wrapUrl. The builder must exist first; before that the address
 * wrapped is empty.
 */
#include "vqmap/layers/opengis/WmsLayer.hpp"

#include <utility>

#include "vqmap/protocols/opengis/GetMap.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

WmsLayer::WmsLayer(std::string id, OptionRecord* options) : AbstractWmsLayer(std::move(id), options, "png") {}

WmsLayer::~WmsLayer() = default;

std::shared_ptr<WmsLayer> WmsLayer::create(std::string id, const std::string& url, const std::string& layers,
                                           OptionRecord options) {
    options.set("url", url);
    options.set("layers", layers);
    return std::make_shared<WmsLayer>(std::move(id), &options);
}

void WmsLayer::makeAddressBuilder(double tileSize) {
    getMap_ = std::make_unique<GetMap>(getUrl(), getLayers(), getExtension(), getSrsCode(), tileSize);
}

std::string WmsLayer::getTileUrl(const Cell& cell) {
    if (!getMap_) return wrapUrl("");
    Coord min = cell.min;
    Coord max = cell.max;
    // The source code is fixed, so the map's space is never consulted. Both calls run even when
    // srsCode is empty or already Web Mercator.
    ProjHx::transformCoord(ProjHx::GOOGLE, getSrsCode(), min);
    ProjHx::transformCoord(ProjHx::GOOGLE, getSrsCode(), max);
    return wrapUrl(getMap_->getTileUrl(min.x, min.y, max.x, max.y));
}

}  // namespace vqmap

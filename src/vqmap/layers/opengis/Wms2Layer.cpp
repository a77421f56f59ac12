/*
 * Produces tile addresses in two stages: makeAddressBuilder fixes the service, layers, format,
 * code and tile size in a GetMap2, and getTileUrl later gives it one cell's box at a time. Until
 * the first stage has run, getTileUrl can only wrap an empty address.
 */
#include "vqmap/layers/opengis/Wms2Layer.hpp"

#include <utility>

#include "vqmap/protocols/opengis/GetMap2.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

Wms2Layer::Wms2Layer(std::string id, OptionRecord* options) : AbstractWmsLayer(std::move(id), options, "jpeg") {}

Wms2Layer::~Wms2Layer() = default;

std::shared_ptr<Wms2Layer> Wms2Layer::create(std::string id, const std::string& url, const std::string& layers,
                                             OptionRecord options) {
    // The constructor gets a pointer to this by-value parameter, which is gone once create
    // returns.
    options.set("url", url);
    options.set("layers", layers);
    return std::make_shared<Wms2Layer>(std::move(id), &options);
}

void Wms2Layer::makeAddressBuilder(double tileSize) {
    getMap2_ = std::make_unique<GetMap2>(getUrl(), getLayers(), getExtension(), getSrsCode(), tileSize);
}

std::string Wms2Layer::getTileUrl(const Cell& cell) {
    if (!getMap2_) return wrapUrl("");
    // Copies, because transformCoord rewrites its argument in place and the cell is const.
    Coord min = cell.min;
    Coord max = cell.max;
    const std::string& mapCode = getSpace()->getSrsCode();
    // With an empty srsCode, or one equal to the map's, the corners go out unchanged.
    if (!getSrsCode().empty() && getSrsCode() != mapCode) {
        ProjHx::transformCoord(mapCode, getSrsCode(), min);
        ProjHx::transformCoord(mapCode, getSrsCode(), max);
    }
    return wrapUrl(getMap2_->getTileUrl(min.x, min.y, max.x, max.y));
}

}  // namespace vqmap

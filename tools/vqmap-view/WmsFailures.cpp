/*
 * Walks the map's raster layers and reports failing WMS layers, remembering their ids between
 * calls.
 */
#include "WmsFailures.hpp"

#include <memory>

#include "vqmap/layers/GroupLayer.hpp"
#include "vqmap/layers/opengis/AbstractWmsLayer.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap_view {

void WmsFailures::reportNew(const vqmap::HxMap& hx, std::ostream& err) {
    for (const std::shared_ptr<vqmap::Layer>& layer : hx.getRasterLayers().getLayers()) {
        const auto* wms = dynamic_cast<const vqmap::AbstractWmsLayer*>(layer.get());
        // The insert comes last on purpose: a layer without failures is not marked, so it can
        // still be reported by a later call.
        if (!wms || wms->getFailedTiles() == 0 || !reported_.insert(wms->getId()).second) continue;
        err << "vqmap-view: WMS layer " << wms->getId() << ": " << wms->getFailedTiles() << " of "
            << wms->getRequestedTiles() << " tiles failed, the first: " << wms->getFirstFailure() << std::endl;
    }
}

}  // namespace vqmap_view

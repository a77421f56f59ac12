/*
 * Tracks the outcome of WMS tile loads and prepares feature info requests. Options are read at
 * construction, but the address builder waits for initialize, when the map's code and tile size
 * are known. createCell then hooks onTileFailed to the new tile, and the destructor unhooks it
 * from the tiles still in the grids.
 */
#include "vqmap/layers/opengis/AbstractWmsLayer.hpp"

#include <utility>

#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/protocols/opengis/GetFeatureInfo.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/NumberCast.hpp"

namespace vqmap {

AbstractWmsLayer::AbstractWmsLayer(std::string id, OptionRecord* options, const std::string& defaultExtension)
    : TileLayer(std::move(id), options) {
    InitObject reader(options);
    url_ = reader.getString("url", "").value_or("");
    layers_ = reader.getString("layers", "").value_or("");
    extension_ = reader.getString("extension", defaultExtension).value_or(defaultExtension);
    srsCode_ = reader.getString("srsCode", "").value_or("");
}

AbstractWmsLayer::~AbstractWmsLayer() {
    // Tiles given back to a pool were cancelled and report nothing; the attached ones still could.
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) {
        for (std::size_t i = 0; i < grid->numTiles(); ++i)
            grid->getTileAt(i)->onFailed.remove(this, &AbstractWmsLayer::onTileFailed);
    }
}

void AbstractWmsLayer::initialize(std::shared_ptr<Space> space) {
    TileLayer::initialize(std::move(space));
    // Must come before makeAddressBuilder, which relies on the code being known. Once filled in,
    // the code stays, even if initialize runs again with another map.
    if (srsCode_.empty()) srsCode_ = getSpace()->getSrsCode();
    makeAddressBuilder(getSpace()->getTileSize());
}

void AbstractWmsLayer::createCell(const Cell& cell) {
    TileLayer::createCell(cell);
    ++requestedTiles_;
    TileGrid& grid = getActive();
    // The grid put the cell's tile on top; the key keeps the listener once across reuse.
    if (grid.numTiles() > 0) grid.getTileAt(grid.numTiles() - 1)->onFailed.add(this, &AbstractWmsLayer::onTileFailed);
}

std::unique_ptr<GetFeatureInfo> AbstractWmsLayer::createGetFeatureInfo(Point point, const Coord&) const {
    const Space* space = getSpace();
    if (!space) return nullptr;
    const Extent box = space->getExtent();
    return std::make_unique<GetFeatureInfo>(url_, layers_, space->getSrsCode(), box.minX, box.minY, box.maxX, box.maxY,
                                            space->getSpanX(), space->getSpanY(), toInt32(point.x), toInt32(point.y));
}

// Tile dispatches onFailed only when it will not retry, so a tile that recovers on a retry is not
// counted.
void AbstractWmsLayer::onTileFailed(Tile& tile, const LoadError& error) {
    std::string reason = error.message;
    // Adds the status unless the message already opens with "HTTP ": "Not Found" with 404 becomes
    // "Not Found (HTTP 404)".
    if (error.httpStatus != 0 && reason.rfind("HTTP ", 0) != 0)
        reason += " (HTTP " + std::to_string(error.httpStatus) + ")";
    ++failedTiles_;
    // An empty reason is stored as "load failed", because an empty firstFailure_ means none so far
    // and the next failure would replace it.
    if (firstFailure_.empty()) firstFailure_ = reason.empty() ? "load failed" : reason;
    // Tile::handleError has already sent the message for a refusal.
    if (error.refused) return;
    DebugSignal::dispatchMessage("TileLayer",
                                 "WMS layer " + getId() + ": tile " + tile.getName() + " failed: " + reason);
}

}  // namespace vqmap

/*
 * Builds OpenStreetMap tile addresses, drawing a sub-domain afresh for each call, so the same cell
 * may get a different host next time.
 */
#include "vqmap/layers/common/OpenStreetLayer.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

OpenStreetLayer::OpenStreetLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {}

std::string OpenStreetLayer::getTileUrl(const Cell& cell) {
    // With three hosts a draw of 0.5 gives 1.5, cut to index 1, "b"; the clamp below covers a draw
    // of 1, which would give 3.
    const auto pick = static_cast<std::size_t>(Scheduler::current().random() * static_cast<double>(host.size()));
    const std::string server =
        TileServiceHosts::expand(TileServiceHosts::current().openStreetMap, host[std::min(pick, host.size() - 1)]);
    return wrapUrl(server + "/" + std::to_string(cell.level) + "/" + std::to_string(cell.m) + "/" +
                   std::to_string(cell.n) + ".png");
}

}  // namespace vqmap

// The Bing imagery metadata reply, read the way a Bing layer reads it: the input is the body the
// service returns. The layer reads it through its own request, so the metadata host points at
// a scratch folder holding the input (a file: address; the query is not part of the path).
// However the body is built, the layer either takes a template and makes tile addresses from it,
// or counts a failed try; it never faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/InitObject.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace {

using vqmap::BingLayer;

void require(bool condition) {
    if (!condition) std::abort();
}

vqmap::VirtualScheduler& scheduler() {
    static vqmap::VirtualScheduler* virtualTime = new vqmap::VirtualScheduler();  // outlives every static
    return *virtualTime;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vqmap::fuzz::ensureApplication();
    vqmap::Scheduler::setCurrent(&scheduler());
    vqmap::TileServiceHosts hosts = vqmap::TileServiceHosts::current();
    hosts.bingMetadata = "file://" + vqmap::fuzz::scratchFolder().string();
    vqmap::TileServiceHosts::setCurrent(hosts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vqmap::fuzz::writeFile(vqmap::fuzz::scratchFolder() / "REST/v1/Imagery/Metadata/Road", data, size);
    vqmap::OptionRecord options{{"key", "fuzz-key"}};
    auto layer = std::make_shared<vqmap::BingRoadLayer>("bing", &options);
    scheduler().advance(100);  // the request queue's tick starts the load
    require(
        vqmap::fuzz::pumpEventsUntil([&] { return layer->getMetadataState() != BingLayer::MetadataState::Asking; }));

    if (layer->getMetadataState() == BingLayer::MetadataState::Ready) {
        require(!layer->getBaseUrl().empty());
        vqmap::Cell cell;
        for (std::int32_t level : {0, 1, 16, 18}) {
            cell.setValue(nullptr, 3, 5, level, 0, 0);
            layer->getTileUrl(cell);
        }
    } else {
        require(layer->getMetadataState() == BingLayer::MetadataState::Waiting);
    }
    layer->destroy();
    layer.reset();
    vqmap::Throttler::reset();
    vqmap::fuzz::pumpEventsUntil([] { return true; });
    return 0;
}

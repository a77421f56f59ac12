/*
 * Sends the load to Threader2's queue and the announcement to DebugSignal2; the loader is passed
 * as a bare pointer, so it must outlive the queued load.
 */
#include "vqmap/protocols/Protocol2.hpp"

#include "vqmap/platform/net/TextLoader.hpp"
#include "vqmap/utils/DebugSignal2.hpp"
#include "vqmap/workers/Threader2.hpp"

namespace vqmap {

std::shared_ptr<Action> Protocol2::queueLoad(TextLoader& textLoader, const std::string& address) {
    return Threader2::enqueue(&TextLoader::load, &textLoader, address);
}

void Protocol2::announce(const std::string& address) { DebugSignal2::dispatchMessage("Protocol2", address); }

}  // namespace vqmap

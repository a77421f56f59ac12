#pragma once

#include <ostream>
#include <set>
#include <string>

namespace vqmap {
class HxMap;
}  // namespace vqmap

namespace vqmap_view {

// Says on the error stream why a WMS layer shows less than it should: once per layer, the first
// time it is asked with failed tiles there, "vqmap-view: WMS layer <id>: F of N tiles failed, the
// first: <reason>" (F failed loads of the N cells asked for so far, the engine's reason of the
// first one: an HTTP status, "not an image", a refusal by the tile limits, a dropped connection).
class WmsFailures {
public:
    // Reports the layers of the map not reported before that have failed tiles now.
    void reportNew(const vqmap::HxMap& hx, std::ostream& err);

private:
    std::set<std::string> reported_;  // layer ids
};

}  // namespace vqmap_view

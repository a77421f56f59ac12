/*
 * Keeps one process-wide host record in a function-local static and fills in the placeholder of a
 * host.
 */
#include "vqmap/layers/tiles/TileServiceHosts.hpp"

#include <utility>

namespace vqmap {

namespace {

// Built on the first call; a reference from current() stays valid and sees what setCurrent()
// assigns later.
TileServiceHosts& shared() {
    static TileServiceHosts hosts;
    return hosts;
}

}  // namespace

const TileServiceHosts& TileServiceHosts::current() { return shared(); }

void TileServiceHosts::setCurrent(TileServiceHosts hosts) { shared() = std::move(hosts); }

std::string TileServiceHosts::expand(std::string_view host, std::string_view variant) {
    static constexpr std::string_view kPlaceholder = "{s}";
    std::string out;
    out.reserve(host.size() + variant.size());
    for (std::size_t at = 0; at < host.size();) {
        // Near the end substr gives a shorter piece, which cannot match. "mt{s}" with variant "2"
        // gives "mt2".
        if (host.substr(at, kPlaceholder.size()) == kPlaceholder) {
            out += variant;
            at += kPlaceholder.size();
        } else {
            out += host[at++];
        }
    }
    return out;
}

}  // namespace vqmap

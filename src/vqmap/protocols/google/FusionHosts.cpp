/*
 * Keeps one record, built on first use; setCurrent assigns into it, so references from current
 * stay valid.
 */
#include "vqmap/protocols/google/FusionHosts.hpp"

#include <utility>

namespace vqmap {

namespace {

FusionHosts& shared() {
    static FusionHosts hosts;
    return hosts;
}

}  // namespace

const FusionHosts& FusionHosts::current() { return shared(); }

void FusionHosts::setCurrent(FusionHosts hosts) { shared() = std::move(hosts); }

}  // namespace vqmap

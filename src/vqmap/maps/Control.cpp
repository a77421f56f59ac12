/*
 * Pairs an attach and a detach hook, each run while map_ is set.
 */
#include "vqmap/maps/Control.hpp"

namespace vqmap {

void Control::initialize(Map* owner) {
    map_ = owner;
    onIniitalize();
}

void Control::release() {
    // Makes a repeated release, or one before initialize, do nothing.
    if (!map_) return;
    onRemove();
    map_ = nullptr;
}

}  // namespace vqmap

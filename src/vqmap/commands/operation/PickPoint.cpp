#include "vqmap/commands/operation/PickPoint.hpp"

#include <memory>

#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"

namespace vqmap {

// Destroyed while waiting (its owner dropped it): the map must not call a listener that is gone.
PickPoint::~PickPoint() { detachFromMap(); }

void PickPoint::handleOnExecute() {
    // Run outside a manager or group there is no context yet; give it a private one.
    if (!context_) context_ = std::make_shared<CommandContext>();
    if (map_ == nullptr) return;
    tapListener_.add(*map_, map_->onTap, this, &PickPoint::handleOnTap);
}

void PickPoint::handleOnDestroy() { detachFromMap(); }

void PickPoint::handleOnTap(Point point, Coord coord) {
    context_->point = point;
    context_->coord = coord;
    success();
}

void PickPoint::detachFromMap() { tapListener_.removeAll(); }

}  // namespace vqmap

/*
 * Passes the map's double-tap point to the stepper as a step of +1, from joining the map until
 * removal, unless the command manager holds a command at that moment.
 */
#include "vqmap/controls/DoubleClickZoom.hpp"

#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/maps/Map.hpp"

namespace vqmap {

DoubleClickZoom::~DoubleClickZoom() = default;

void DoubleClickZoom::onIniitalize() { map_->onDoubleTap.add(this, &DoubleClickZoom::onDoubleTap); }

void DoubleClickZoom::onRemove() { map_->onDoubleTap.remove(this, &DoubleClickZoom::onDoubleTap); }

void DoubleClickZoom::onDoubleTap(Point point, Coord) {
    if (map_->getCommandManager().getCommand() != nullptr) return;
    stepper_.step(*map_, point, +1);
}

}  // namespace vqmap

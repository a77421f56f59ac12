#pragma once

#include "vqmap/commands/MapHandle.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

// Waits for one tap of the map and records it in the context: the stage point in `point`, the
// map coordinate under it in `coord`; then succeeds. A double tap ends it at its first touch,
// which is reported as a tap. Taps come from the map's pointer operations control.
class PickPoint : public Command {
public:
    PickPoint() = default;
    ~PickPoint() override;

protected:
    void handleOnExecute() override;
    void handleOnDestroy() override;
    void handleOnTap(Point point, Coord coord);

private:
    void detachFromMap();

    MapHandle listened_;  // the map whose onTap holds the listener, while it does
};

}  // namespace vqmap

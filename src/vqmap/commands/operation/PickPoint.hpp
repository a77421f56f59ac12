#pragma once

#include "vqmap/core/Coord.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/utils/SignalListeners.hpp"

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

    SignalListeners tapListener_;  // on the map's onTap, while waiting
};

}  // namespace vqmap

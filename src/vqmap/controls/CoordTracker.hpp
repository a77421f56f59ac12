#pragma once

#include <memory>

#include "vqmap/core/Coord.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Event;
class MouseEvent;
class Tooltip;

// Reads out the map coordinate under the mouse pointer. From the pointer entering the map until
// it leaves, every frame (whether or not the pointer moved) it dispatches onTracked with the
// pointer's stage position and the map coordinate under it (the map's inverse), and with
// showTip it shows them as "(x,y)" in a tip below the pointer, each number in its shortest
// round-trip decimal form.
class CoordTracker : public Control {
public:
    explicit CoordTracker(bool showTip = false);
    ~CoordTracker() override;

    bool getShowTip() const { return showTip_; }
    // A child of the control; hidden while the pointer is off the map.
    const std::shared_ptr<Tooltip>& getTooltip() const { return tooltip_; }
    // Whether the per-frame read-out runs (the pointer is over the map).
    bool isTracking() const { return tracking_; }

    Signal<Point, Coord> onTracked;  // stage point (pixels), map coordinate

protected:
    // Listens for the pointer rolling over and out of the map.
    void onIniitalize() override;
    // Stops the read-out and hides the tip as a roll-out would.
    void onRemove() override;

    void onRollOver(MouseEvent& event);
    void onRollOut(MouseEvent& event);
    void onFrameForMove(Event& event);

private:
    void stopTracking();

    bool showTip_;
    bool tracking_ = false;
    std::shared_ptr<Tooltip> tooltip_;
    NodeListeners listeners_;
};

}  // namespace vqmap

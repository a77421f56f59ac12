#pragma once

#include "vqmap/controls/ZoomStepper.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {

class KeyboardEvent;

// Keys for the map on a desktop: the arrows pan by a quarter of the view's shorter side
// (animated; Left shows what lies west), + and - zoom one whole level about the view's centre,
// Home goes back to the home view. Keys come from the stage, which a host feeds only while the
// map has the keyboard focus, so typing in a text field moves nothing. Keys with Ctrl or Alt
// held are left to the host.
class KeyboardHandler : public Control {
public:
    static constexpr double PAN_SHARE = 0.25;

    KeyboardHandler() = default;
    ~KeyboardHandler() override;

    // The view Home returns to, in map coordinates. Unless set, the view when the control joined
    // the map.
    void setHome(double x, double y, double level);
    double getHomeX() const { return homeX_; }
    double getHomeY() const { return homeY_; }
    double getHomeLevel() const { return homeLevel_; }

protected:
    void onIniitalize() override;
    void onRemove() override;

private:
    void onKeyDown(KeyboardEvent& event);

    ZoomStepper stepper_;
    double homeX_ = 0;
    double homeY_ = 0;
    double homeLevel_ = 0;
    bool homeSet_ = false;
    NodeListeners listeners_;
};

}  // namespace vqmap

#pragma once

#include <memory>

#include "vqmap/controls/ControlTheme.hpp"
#include "vqmap/controls/ZoomStepper.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {

class Event;
class MouseEvent;

// A "+" button above a "-" button in the map's top-left corner. A click zooms, animated, one
// whole level in or out about the view's centre; a button is drawn greyed and does nothing at its
// end of the level range. Presses on the buttons stop there: they neither pan the map nor make a
// tap. The state follows every zoom and jump of the map.
class ZoomButtons : public Control {
public:
    explicit ZoomButtons(ControlTheme theme = {});
    ~ZoomButtons() override;

    void setTheme(const ControlTheme& theme);
    const ControlTheme& getTheme() const { return theme_; }
    const std::shared_ptr<DisplayNode>& getZoomInButton() const { return zoomIn_; }
    const std::shared_ptr<DisplayNode>& getZoomOutButton() const { return zoomOut_; }
    bool isZoomInEnabled() const { return inEnabled_; }
    bool isZoomOutEnabled() const { return outEnabled_; }

    // What a click does: false when the button is disabled (nothing queued).
    bool zoomIn();
    bool zoomOut();

protected:
    // Listens to the buttons and to the map's zooms and jumps.
    void onIniitalize() override;
    void onRemove() override;

private:
    void onInClick(MouseEvent& event);
    void onOutClick(MouseEvent& event);
    void onPress(Event& event);
    void onMapZoom(Point point, double delta, bool first, bool last);
    void onMapRedraw();
    void updateState();
    void redraw();
    void drawButton(DisplayNode& button, bool plus, bool enabled) const;

    ControlTheme theme_;
    ZoomStepper stepper_;
    std::shared_ptr<DisplayNode> zoomIn_;
    std::shared_ptr<DisplayNode> zoomOut_;
    bool inEnabled_ = true;
    bool outEnabled_ = true;
    NodeListeners listeners_;
};

}  // namespace vqmap

#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "vqmap/controls/Touch.hpp"
#include "vqmap/controls/TouchStatus.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {

class Event;
class MouseEvent;
class TouchEvent;

// Pans the map with one finger, pinch-zooms it with two about the centre of the view, and lets
// it glide on after the last finger is lifted; without a touch screen it pans with the mouse
// (with the same glide) and zooms one level per wheel turn about the pointer. Each displayed
// frame makes at most one move or zoom call on the map.
//
// States: a first finger pans (None or Inertia -> Pan); a second one pinches (Pan -> Zoom, the
// move is ended); fingers falling to one end the zoom (-> None, the map snaps to a whole level)
// without panning on; the last finger up glides (-> Inertia) with the speed last measured, which
// a pinch does not reset; a glide ends below 6 pixels per frame or on a mouse press or wheel turn.
//
// A pinch is always measured between two fingers that are down: when one of them is lifted while
// at least two remain, another finger down takes its place, and when a new second finger comes
// down it is paired with the finger still down. A pinch frame with a finger distance of 0 (before
// or now) has no finite ratio and zooms nothing.
class MapNavigation : public Control {
public:
    // Glide decay per frame, the speed below which it stops, and the speed clamp (pixels per frame).
    static constexpr double INERTIA_DECAY = 0.8;
    static constexpr double INERTIA_MIN_SPEED = 6;
    static constexpr double MAX_SPEED = 256;

    MapNavigation() = default;
    ~MapNavigation() override;

    TouchStatus getStatus() const { return status_; }
    std::int32_t getTouchesCount() const { return touchesCount_; }
    const std::map<std::int32_t, std::shared_ptr<Touch>>& getTouches() const { return touches_; }
    const std::shared_ptr<Touch>& getFirstTouch() const { return firstTouch_; }
    const std::shared_ptr<Touch>& getSecondTouch() const { return secondTouch_; }
    double getSpeedX() const { return speedX_; }
    double getSpeedY() const { return speedY_; }
    double getOldScale() const { return oldScale_; }
    double getNewScale() const { return newScale_; }

protected:
    // Touch screens: touch begin on the map, move and end on the stage; otherwise mouse button
    // and wheel on the map.
    void onIniitalize() override;
    void onRemove() override;

    void onTouchBegin(TouchEvent& event);
    void onTouchMove(TouchEvent& event);
    // Also taken for a finger that leaves the map while panning.
    void onTouchEnd(TouchEvent& event);
    void onMouseDown(MouseEvent& event);
    void onMouseUp(MouseEvent& event);
    void onMouseWheel(MouseEvent& event);

    // Per-frame handlers.
    void doPanFrame(Event& event);
    void doZoomFrame(Event& event);
    void doInertia(Event& event);
    void onFrameToMove(Event& event);

    // State changes; each does nothing when already in (or not in) its state.
    void startPan();
    void stopPan();
    void startZoom();
    void stopZoom();
    void startInertia();
    void stopInertia();

    // oldScale = newScale; newScale = the current distance of the two measured fingers.
    void updateTransform();
    // Clamps both speeds into -MAX_SPEED..MAX_SPEED.
    void boundSpeed();

    TouchStatus status_ = TouchStatus::TouchStatusNone;
    std::int32_t touchesCount_ = 0;
    std::map<std::int32_t, std::shared_ptr<Touch>> touches_;
    std::shared_ptr<Touch> firstTouch_;
    std::shared_ptr<Touch> secondTouch_;
    double oldX_ = 0;  // pointer at the previous pan frame, control coordinates
    double oldY_ = 0;
    double newX_ = 0;  // pointer at the previous mouse-drag frame, control coordinates
    double newY_ = 0;
    double oldScale_ = 0;  // finger distance at the previous and the latest pinch frame, pixels
    double newScale_ = 0;
    double speedX_ = 0;  // glide speed, pixels per frame
    double speedY_ = 0;

private:
    // The pan pointer in this control's coordinates: the first finger, or the mouse.
    Point panPointer() const;
    // The frame's pointer travel from (lastX, lastY): updates the speeds and moves the map.
    void panStep(Point pointer, double& lastX, double& lastY);
    // Keeps firstTouch and secondTouch on fingers that are down, if enough are.
    void repairPinchPair();
    std::shared_ptr<Touch> anotherTouch(const std::shared_ptr<Touch>& besides) const;

    bool mouseDragging_ = false;  // between a press that began a drag and its release
    NodeListeners listeners_;
};

}  // namespace vqmap

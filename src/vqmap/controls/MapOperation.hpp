#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "vqmap/core/Coord.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class MouseEvent;
class Timer;
class TouchEvent;

// Recognises taps, double taps and long taps, with a finger or the mouse, and reports them
// through the map's onTap, onDoubleTap and onLongTap with the press position (stage pixels) and
// the map coordinate under it.
//
// A press is a tap while it stays within the travel tolerance of where it went down and is
// released before the long-tap time; a press held that long is a long tap instead, and a press
// that travels further, or a second finger, reports nothing. A tap that ends close enough, in
// time and place (measured between the release positions), to the previous single tap is a
// double tap; it clears that memory, so a third quick tap is a plain tap again.
class MapOperation : public Control {
public:
    static constexpr double TOUCH_TOLERANCE = 10;  // pixels a finger may travel; also the double-tap distance
    static constexpr double MOUSE_TOLERANCE = 1;   // the same for the mouse
    static constexpr double LONG_TAP_MILLISECONDS = 1000;
    static constexpr double TOUCH_DOUBLE_TAP_SECONDS = 0.6;  // between the ends of the two taps
    static constexpr double MOUSE_DOUBLE_CLICK_SECONDS = 0.3;

    MapOperation() = default;
    ~MapOperation() override;

    bool isTouchesListening() const { return touchesListening_; }
    std::int32_t getTouchesCount() const { return touchesCount_; }
    double getFirstX() const { return firstX_; }
    double getFirstY() const { return firstY_; }
    double getDoubleTapStamp() const { return doubleTapStamp_; }

protected:
    // Touch screens: touch begin on the map and touch end on the stage; otherwise mouse button
    // down on the map and up on the stage.
    void onIniitalize() override;
    void onRemove() override;

    void onTouchBegin(TouchEvent& event);
    void onTouchMove(TouchEvent& event);
    void onTouchEnd(TouchEvent& event);
    void onMouseDown(MouseEvent& event);
    void onMouseMove(MouseEvent& event);
    void onMouseUp(MouseEvent& event);

    void startLongTapTimer();
    void stopLongTapTimer();
    void longTapTimeout();
    // No tap for the current press: the timer is stopped and moves are no longer watched.
    void stopTouchListening();
    void stopMouseListening();

    bool touchesListening_ = false;  // a tap is still possible for the current press
    std::int32_t touchesCount_ = 0;
    std::set<std::int32_t> touches_;  // ids of the fingers down
    std::shared_ptr<Timer> longTapTimer_;
    double firstX_ = 0;  // stage position of the press
    double firstY_ = 0;
    double doubleTapStamp_ = 0;  // seconds, end of the last reported single tap
    double doubleTapLastX_ = 0;  // stage position where that tap ended
    double doubleTapLastY_ = 0;

private:
    // The release of a press that was a tap at (x, y): a double tap if the previous single tap
    // ended less than maxSeconds before and maxDistance pixels away, else a tap.
    void finishTap(double x, double y, double maxSeconds, double maxDistance);
    void report(Signal<Point, Coord>& signal) const;

    // Whether doubleTapStamp holds a tap: a clock reading of 0 is a time like any other.
    bool hasLastTap_ = false;
    bool touchInput_ = false;
    NodeListeners listeners_;
};

}  // namespace vqmap

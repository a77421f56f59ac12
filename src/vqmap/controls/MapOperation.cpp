/*
 * Turns raw finger or mouse events into tap reports by arming and disarming one press at a time. A
 * press stores its position, starts a one-shot timer, sets touchesListening_ and begins watching
 * moves on the stage. Too much travel, a second finger or the timer running out disarms it, and a
 * release counts only while it is still armed. finishTap then compares that release with the
 * remembered end of the previous tap to choose between a single and a double tap.
 */
#include "vqmap/controls/MapOperation.hpp"

#include <cmath>

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

MapOperation::~MapOperation() = default;

void MapOperation::onRemove() {
    // The timer goes first, since one left running would still fire longTapTimeout on a control
    // that has been taken off its map.
    stopLongTapTimer();
    listeners_.removeAll();
    touchesListening_ = false;
    touchesCount_ = 0;
    touches_.clear();
}

void MapOperation::onIniitalize() {
    Stage* stage = map_->getStage();
    if (!stage) return;
    touchInput_ = stage->getSupportsTouchEvents();
    if (touchInput_) {
        listeners_.add(*map_, EventType::TouchBegin, this, &MapOperation::onTouchBegin);
        listeners_.add(*stage, EventType::TouchEnd, this, &MapOperation::onTouchEnd);
    } else {
        listeners_.add(*map_, EventType::MouseDown, this, &MapOperation::onMouseDown);
        listeners_.add(*stage, EventType::MouseUp, this, &MapOperation::onMouseUp);
    }
}

// ---- fingers ----

void MapOperation::onTouchBegin(TouchEvent& event) {
    // An id that is already down is not inserted again, so a repeated begin cannot raise
    // touchesCount_ above the size of touches_.
    if (!touches_.insert(event.touchPointID).second) return;
    ++touchesCount_;
    if (touchesCount_ == 1) {
        startLongTapTimer();
        firstX_ = event.stageX;
        firstY_ = event.stageY;
        touchesListening_ = true;
        if (Stage* stage = map_->getStage())
            listeners_.add(*stage, EventType::TouchMove, this, &MapOperation::onTouchMove);
    } else if (touchesCount_ == 2) {
        // A two-finger gesture is never a tap.
        stopTouchListening();
    }
}

void MapOperation::onTouchMove(TouchEvent& event) {
    if (!touches_.count(event.touchPointID)) return;
    // Travel is the straight distance from the press, not the length of the path: 6 right and 8
    // down gives exactly 10 and is still a tap, 11 to the right is not.
    if (std::hypot(event.stageX - firstX_, event.stageY - firstY_) > TOUCH_TOLERANCE) stopTouchListening();
}

void MapOperation::onTouchEnd(TouchEvent& event) {
    // Ends are heard on the whole stage, so a finger that never began on the map also arrives
    // here; nothing is erased for it and the count stays right.
    if (!touches_.erase(event.touchPointID)) return;
    --touchesCount_;
    if (touchesCount_ != 0 || !touchesListening_) return;
    stopTouchListening();
    finishTap(event.stageX, event.stageY, TOUCH_DOUBLE_TAP_SECONDS, TOUCH_TOLERANCE);
}

void MapOperation::stopTouchListening() {
    touchesListening_ = false;
    stopLongTapTimer();
    if (Stage* stage = map_->getStage())
        listeners_.remove(*stage, EventType::TouchMove, this, &MapOperation::onTouchMove);
}

// ---- mouse ----

void MapOperation::onMouseDown(MouseEvent& event) {
    startLongTapTimer();
    firstX_ = event.stageX;
    firstY_ = event.stageY;
    touchesListening_ = true;
    if (Stage* stage = map_->getStage()) listeners_.add(*stage, EventType::MouseMove, this, &MapOperation::onMouseMove);
}

void MapOperation::onMouseMove(MouseEvent& event) {
    if (std::hypot(event.stageX - firstX_, event.stageY - firstY_) > MOUSE_TOLERANCE) stopMouseListening();
}

void MapOperation::onMouseUp(MouseEvent& event) {
    // The release of a press that began off the map, travelled too far or became a long tap ends
    // here.
    if (!touchesListening_) return;
    stopMouseListening();
    finishTap(event.stageX, event.stageY, MOUSE_DOUBLE_CLICK_SECONDS, MOUSE_TOLERANCE);
}

void MapOperation::stopMouseListening() {
    touchesListening_ = false;
    stopLongTapTimer();
    if (Stage* stage = map_->getStage())
        listeners_.remove(*stage, EventType::MouseMove, this, &MapOperation::onMouseMove);
}

// ---- reports ----

void MapOperation::startLongTapTimer() {
    stopLongTapTimer();
    longTapTimer_ = Scheduler::current().createTimer(LONG_TAP_MILLISECONDS, 1);
    longTapTimer_->onTimer.add(this, &MapOperation::longTapTimeout);
    longTapTimer_->start();
}

void MapOperation::stopLongTapTimer() {
    if (!longTapTimer_) return;
    longTapTimer_->stop();
    longTapTimer_.reset();
}

void MapOperation::longTapTimeout() {
    // The release that follows is then no tap.
    if (touchInput_) {
        stopTouchListening();
    } else {
        stopMouseListening();
    }
    report(map_->onLongTap);
}

void MapOperation::finishTap(double x, double y, double maxSeconds, double maxDistance) {
    const double now = Scheduler::current().now();
    const double dt = now - doubleTapStamp_;
    const double d = std::hypot(x - doubleTapLastX_, y - doubleTapLastY_);
    // Both limits are strict. Finger taps ending at 10.0 s and 10.5 s, 6 pixels apart, pass 0.5 <
    // 0.6 and 6 < 10 and make a double tap; exactly 10 pixels apart they are two single taps.
    const bool second = hasLastTap_ && dt < maxSeconds && d < maxDistance;
    doubleTapStamp_ = now;
    doubleTapLastX_ = x;
    doubleTapLastY_ = y;
    hasLastTap_ = true;
    if (second) {
        doubleTapStamp_ = 0;
        doubleTapLastX_ = 0;
        doubleTapLastY_ = 0;
        hasLastTap_ = false;
        report(map_->onDoubleTap);
    } else {
        report(map_->onTap);
    }
}

void MapOperation::report(Signal<Point, Coord>& signal) const {
    // The coordinate is worked out when the report is made, so it matches the view at that moment,
    // while the point stays where the press went down.
    signal.dispatch(Point{firstX_, firstY_}, map_->inverse(firstX_, firstY_));
}

}  // namespace vqmap

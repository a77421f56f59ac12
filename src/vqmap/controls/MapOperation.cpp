#include "vqmap/controls/MapOperation.hpp"

#include <cmath>

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/MouseEvent.hpp"
#include "vqmap/platform/Scheduler.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/TouchEvent.hpp"

namespace vqmap {

MapOperation::~MapOperation() = default;

void MapOperation::onIniitalize() {
    Stage* stage = map->getStage();
    if (!stage) return;
    touchInput = stage->getSupportsTouchEvents();
    if (touchInput) {
        listeners.add(*map, EventType::TouchBegin, this, &MapOperation::onTouchBegin);
        listeners.add(*stage, EventType::TouchEnd, this, &MapOperation::onTouchEnd);
    } else {
        listeners.add(*map, EventType::MouseDown, this, &MapOperation::onMouseDown);
        listeners.add(*stage, EventType::MouseUp, this, &MapOperation::onMouseUp);
    }
}

// ---- fingers ----

void MapOperation::onTouchBegin(TouchEvent& event) {
    if (!touches.insert(event.touchPointID).second) return;
    ++touchesCount;
    if (touchesCount == 1) {
        startLongTapTimer();
        firstX = event.stageX;
        firstY = event.stageY;
        touchesListening = true;
        if (Stage* stage = map->getStage())
            listeners.add(*stage, EventType::TouchMove, this, &MapOperation::onTouchMove);
    } else if (touchesCount == 2) {
        // A two-finger gesture is never a tap.
        stopTouchListening();
    }
}

void MapOperation::onTouchMove(TouchEvent& event) {
    if (!touches.count(event.touchPointID)) return;
    if (std::hypot(event.stageX - firstX, event.stageY - firstY) > TOUCH_TOLERANCE) stopTouchListening();
}

void MapOperation::onTouchEnd(TouchEvent& event) {
    if (!touches.erase(event.touchPointID)) return;
    --touchesCount;
    if (touchesCount != 0 || !touchesListening) return;
    stopTouchListening();
    finishTap(event.stageX, event.stageY, TOUCH_DOUBLE_TAP_SECONDS, TOUCH_TOLERANCE);
}

void MapOperation::stopTouchListening() {
    touchesListening = false;
    stopLongTapTimer();
    if (Stage* stage = map->getStage())
        listeners.remove(*stage, EventType::TouchMove, this, &MapOperation::onTouchMove);
}

// ---- mouse ----

void MapOperation::onMouseDown(MouseEvent& event) {
    startLongTapTimer();
    firstX = event.stageX;
    firstY = event.stageY;
    touchesListening = true;
    if (Stage* stage = map->getStage()) listeners.add(*stage, EventType::MouseMove, this, &MapOperation::onMouseMove);
}

void MapOperation::onMouseMove(MouseEvent& event) {
    if (std::hypot(event.stageX - firstX, event.stageY - firstY) > MOUSE_TOLERANCE) stopMouseListening();
}

void MapOperation::onMouseUp(MouseEvent& event) {
    if (!touchesListening) return;
    stopMouseListening();
    finishTap(event.stageX, event.stageY, MOUSE_DOUBLE_CLICK_SECONDS, MOUSE_TOLERANCE);
}

void MapOperation::stopMouseListening() {
    touchesListening = false;
    stopLongTapTimer();
    if (Stage* stage = map->getStage())
        listeners.remove(*stage, EventType::MouseMove, this, &MapOperation::onMouseMove);
}

// ---- reports ----

void MapOperation::startLongTapTimer() {
    stopLongTapTimer();
    longTapTimer = Scheduler::current().createTimer(LONG_TAP_MILLISECONDS, 1);
    longTapTimer->onTimer.add(this, &MapOperation::longTapTimeout);
    longTapTimer->start();
}

void MapOperation::stopLongTapTimer() {
    if (!longTapTimer) return;
    longTapTimer->stop();
    longTapTimer.reset();
}

void MapOperation::longTapTimeout() {
    // The release that follows is then no tap.
    if (touchInput) {
        stopTouchListening();
    } else {
        stopMouseListening();
    }
    report(map->onLongTap);
}

void MapOperation::finishTap(double x, double y, double maxSeconds, double maxDistance) {
    const double now = Scheduler::current().now();
    const double dt = now - doubleTapStamp;
    const double d = std::hypot(x - doubleTapLastX, y - doubleTapLastY);
    const bool second = hasLastTap && dt < maxSeconds && d < maxDistance;
    doubleTapStamp = now;
    doubleTapLastX = x;
    doubleTapLastY = y;
    hasLastTap = true;
    if (second) {
        doubleTapStamp = 0;
        doubleTapLastX = 0;
        doubleTapLastY = 0;
        hasLastTap = false;
        report(map->onDoubleTap);
    } else {
        report(map->onTap);
    }
}

void MapOperation::report(Signal<Point, Coord>& signal) const {
    signal.dispatch(Point{firstX, firstY}, map->inverse(firstX, firstY));
}

}  // namespace vqmap

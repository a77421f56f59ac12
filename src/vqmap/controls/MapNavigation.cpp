#include "vqmap/controls/MapNavigation.hpp"

#include <cmath>

#include "vqmap/space/Space.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/MouseEvent.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/TouchEvent.hpp"

namespace vqmap {

namespace {

// While the pointer rests the speed fades by this per frame; while it moves the speed is the
// running mean of the previous speed and this frame's travel.
constexpr double HOLD_DECAY = 0.8;
constexpr double SPEED_BLEND = 0.5;

}  // namespace

MapNavigation::~MapNavigation() = default;

void MapNavigation::onIniitalize() {
    Stage* stage = map->getStage();
    if (!stage) return;
    // The stage reports every finger of a touch device as its own raw touch point.
    if (stage->getSupportsTouchEvents()) {
        listeners.add(*map, EventType::TouchBegin, this, &MapNavigation::onTouchBegin);
        listeners.add(*stage, EventType::TouchEnd, this, &MapNavigation::onTouchEnd);
        listeners.add(*stage, EventType::TouchMove, this, &MapNavigation::onTouchMove);
    } else {
        listeners.add(*map, EventType::MouseDown, this, &MapNavigation::onMouseDown);
        listeners.add(*map, EventType::MouseWheel, this, &MapNavigation::onMouseWheel);
    }
}

// ---- fingers ----

void MapNavigation::onTouchBegin(TouchEvent& event) {
    if (touches.count(event.touchPointID)) {
        onTouchMove(event);
        return;
    }
    auto touch = std::make_shared<Touch>();
    touch->id = event.touchPointID;
    if (DisplayNode* target = event.getTarget()) touch->target = target->weak_from_this();
    touch->initialX = touch->x = event.stageX;
    touch->initialY = touch->y = event.stageY;
    touch->active = true;
    touches[touch->id] = touch;
    ++touchesCount;
    if (touchesCount == 1) {
        firstTouch = touch;
        stopInertia();
        startPan();
    } else if (touchesCount == 2) {
        secondTouch = touch;
        repairPinchPair();
        stopPan();
        startZoom();
    }
}

void MapNavigation::onTouchMove(TouchEvent& event) {
    const auto it = touches.find(event.touchPointID);
    if (it == touches.end()) return;
    it->second->x = event.stageX;
    it->second->y = event.stageY;
}

void MapNavigation::onTouchEnd(TouchEvent& event) {
    const auto it = touches.find(event.touchPointID);
    if (it == touches.end()) return;
    it->second->active = false;
    touches.erase(it);
    --touchesCount;
    if (touchesCount == 1) {
        stopZoom();
    } else if (touchesCount == 0) {
        stopPan();
        startInertia();
    } else if (status == TouchStatus::TouchStatusZoom &&
               !(firstTouch && firstTouch->active && secondTouch && secondTouch->active)) {
        repairPinchPair();
        // The next frame compares the new pair with itself, not with the pair before.
        updateTransform();
    }
}

void MapNavigation::repairPinchPair() {
    if (firstTouch && !firstTouch->active) firstTouch = nullptr;
    if (secondTouch && !secondTouch->active) secondTouch = nullptr;
    if (!firstTouch) firstTouch = anotherTouch(secondTouch);
    if (!secondTouch) secondTouch = anotherTouch(firstTouch);
}

std::shared_ptr<Touch> MapNavigation::anotherTouch(const std::shared_ptr<Touch>& besides) const {
    for (const auto& [id, touch] : touches) {
        if (touch != besides) return touch;
    }
    return nullptr;
}

// ---- pan ----

void MapNavigation::startPan() {
    if (status == TouchStatus::TouchStatusPan) return;
    status = TouchStatus::TouchStatusPan;
    const Point pointer = panPointer();
    oldX = pointer.x;
    oldY = pointer.y;
    map->getMapSprite().setMouseChildren(false);
    map->animateMove(0, 0, true, false);
    listeners.add(*this, EventType::EnterFrame, this, &MapNavigation::doPanFrame);
    listeners.add(*map, EventType::TouchRollOut, this, &MapNavigation::onTouchEnd);
}

void MapNavigation::doPanFrame(Event&) {
    const Point pointer = panPointer();
    panStep(pointer, oldX, oldY);
}

void MapNavigation::stopPan() {
    if (status != TouchStatus::TouchStatusPan) return;
    status = TouchStatus::TouchStatusNone;
    map->getMapSprite().setMouseChildren(true);
    // Fingers still down means a pinch follows: the move ends. The last finger up leaves it open
    // for the glide.
    map->animateMove(0, 0, false, touchesCount > 0);
    listeners.remove(*this, EventType::EnterFrame, this, &MapNavigation::doPanFrame);
    listeners.remove(*map, EventType::TouchRollOut, this, &MapNavigation::onTouchEnd);
}

Point MapNavigation::panPointer() const {
    if (firstTouch) return globalToLocal(Point{firstTouch->x, firstTouch->y});
    return Point{getMouseX(), getMouseY()};
}

void MapNavigation::panStep(Point pointer, double& lastX, double& lastY) {
    const double dx = pointer.x - lastX;
    const double dy = pointer.y - lastY;
    lastX = pointer.x;
    lastY = pointer.y;
    if (dx == 0 && dy == 0) {
        speedX *= HOLD_DECAY;
        speedY *= HOLD_DECAY;
    } else {
        speedX = (speedX + dx) * SPEED_BLEND;
        speedY = (speedY + dy) * SPEED_BLEND;
    }
    map->animateMove(dx, dy, false, false);
}

// ---- pinch ----

void MapNavigation::startZoom() {
    if (status == TouchStatus::TouchStatusZoom) return;
    updateTransform();
    status = TouchStatus::TouchStatusZoom;
    map->animateZoom(map->getScreenCenter(), 0, true, false);
    listeners.add(*this, EventType::EnterFrame, this, &MapNavigation::doZoomFrame);
}

void MapNavigation::updateTransform() {
    oldScale = newScale;
    newScale =
        firstTouch && secondTouch ? std::hypot(secondTouch->x - firstTouch->x, secondTouch->y - firstTouch->y) : 0;
}

void MapNavigation::doZoomFrame(Event&) {
    updateTransform();
    // Fingers on one pixel, before or now, give no finite ratio: such a frame zooms nothing.
    if (!(oldScale > 0) || !(newScale > 0)) return;
    const double ratio = newScale / oldScale;
    if (ratio == 1) return;
    const double delta = std::log(ratio) / std::log(map->getSpace().getFactor());
    if (std::isfinite(delta)) map->animateZoom(map->getScreenCenter(), delta, false, false);
}

void MapNavigation::stopZoom() {
    if (status != TouchStatus::TouchStatusZoom) return;
    status = TouchStatus::TouchStatusNone;
    map->animateZoom(map->getScreenCenter(), 0, false, true);
    listeners.remove(*this, EventType::EnterFrame, this, &MapNavigation::doZoomFrame);
}

// ---- glide ----

void MapNavigation::startInertia() {
    if (status == TouchStatus::TouchStatusInertia) return;
    status = TouchStatus::TouchStatusInertia;
    boundSpeed();
    // Usually the move of the pan or drag is still open and this only continues it; after a
    // pinch it was ended, and the glide begins a move of its own so the layers follow it and
    // are refreshed when it stops.
    map->animateMove(0, 0, true, false);
    listeners.add(*this, EventType::EnterFrame, this, &MapNavigation::doInertia);
}

void MapNavigation::boundSpeed() {
    speedX = std::fmax(-MAX_SPEED, std::fmin(MAX_SPEED, speedX));
    speedY = std::fmax(-MAX_SPEED, std::fmin(MAX_SPEED, speedY));
}

void MapNavigation::doInertia(Event&) {
    // Whole pixels, truncated toward zero.
    speedX = std::trunc(speedX * INERTIA_DECAY);
    speedY = std::trunc(speedY * INERTIA_DECAY);
    if (speedX * speedX + speedY * speedY < INERTIA_MIN_SPEED * INERTIA_MIN_SPEED) {
        stopInertia();
        return;
    }
    map->animateMove(speedX, speedY, false, false);
}

void MapNavigation::stopInertia() {
    if (status != TouchStatus::TouchStatusInertia) return;
    status = TouchStatus::TouchStatusNone;
    speedX = 0;
    speedY = 0;
    map->animateMove(0, 0, false, true);
    listeners.remove(*this, EventType::EnterFrame, this, &MapNavigation::doInertia);
}

// ---- mouse ----

void MapNavigation::onMouseDown(MouseEvent& event) {
    stopInertia();
    Stage* stage = map->getStage();
    if (event.modifiers.any() || !stage) return;
    newX = getMouseX();
    newY = getMouseY();
    map->animateMove(0, 0, true, false);
    map->getMapSprite().setMouseChildren(true);
    listeners.add(*stage, EventType::MouseUp, this, &MapNavigation::onMouseUp);
    listeners.add(*this, EventType::EnterFrame, this, &MapNavigation::onFrameToMove);
}

void MapNavigation::onFrameToMove(Event&) { panStep(Point{getMouseX(), getMouseY()}, newX, newY); }

void MapNavigation::onMouseUp(MouseEvent&) {
    startInertia();
    if (Stage* stage = map->getStage()) listeners.remove(*stage, EventType::MouseUp, this, &MapNavigation::onMouseUp);
    listeners.remove(*this, EventType::EnterFrame, this, &MapNavigation::onFrameToMove);
}

void MapNavigation::onMouseWheel(MouseEvent& event) {
    stopInertia();
    // A turn of less than a notch arrives as 0 and zooms nothing.
    if (event.modifiers.any() || event.delta == 0) return;
    map->zoomBy(Point{event.stageX, event.stageY}, event.delta > 0 ? 1 : -1);
}

}  // namespace vqmap

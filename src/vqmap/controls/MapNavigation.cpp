#include "vqmap/controls/MapNavigation.hpp"

#include <cmath>

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

namespace {

// While the pointer rests the speed fades by this per frame; while it moves the speed is the
// running mean of the previous speed and this frame's travel.
constexpr double HOLD_DECAY = 0.8;
constexpr double SPEED_BLEND = 0.5;

}  // namespace

MapNavigation::~MapNavigation() = default;

void MapNavigation::onIniitalize() {
    Stage* stage = map_->getStage();
    if (!stage) return;
    // The stage reports every finger of a touch device as its own raw touch point.
    if (stage->getSupportsTouchEvents()) {
        listeners_.add(*map_, EventType::TouchBegin, this, &MapNavigation::onTouchBegin);
        listeners_.add(*stage, EventType::TouchEnd, this, &MapNavigation::onTouchEnd);
        listeners_.add(*stage, EventType::TouchMove, this, &MapNavigation::onTouchMove);
    } else {
        listeners_.add(*map_, EventType::MouseDown, this, &MapNavigation::onMouseDown);
        listeners_.add(*map_, EventType::MouseWheel, this, &MapNavigation::onMouseWheel);
    }
}

void MapNavigation::onRemove() {
    // A gesture under way ends for the map as a finished one would: its move or zoom is closed.
    if (status_ == TouchStatus::TouchStatusZoom) {
        stopZoom();
    } else if (status_ != TouchStatus::TouchStatusNone || mouseDragging_) {
        map_->animateMove(0, 0, false, true);
    }
    mouseDragging_ = false;
    listeners_.removeAll();  // the per-frame handlers of a pan, pinch or glide too
    status_ = TouchStatus::TouchStatusNone;
    touchesCount_ = 0;
    touches_.clear();
    firstTouch_.reset();
    secondTouch_.reset();
    speedX_ = speedY_ = 0;
}

// ---- fingers ----

void MapNavigation::onTouchBegin(TouchEvent& event) {
    if (touches_.count(event.touchPointID)) {
        onTouchMove(event);
        return;
    }
    auto touch = std::make_shared<Touch>();
    touch->id = event.touchPointID;
    if (DisplayNode* target = event.getTarget()) touch->target = target->weak_from_this();
    touch->initialX = touch->x = event.stageX;
    touch->initialY = touch->y = event.stageY;
    touch->active = true;
    touches_[touch->id] = touch;
    ++touchesCount_;
    if (touchesCount_ == 1) {
        firstTouch_ = touch;
        stopInertia();
        startPan();
    } else if (touchesCount_ == 2) {
        secondTouch_ = touch;
        repairPinchPair();
        stopPan();
        startZoom();
    }
}

void MapNavigation::onTouchMove(TouchEvent& event) {
    const auto it = touches_.find(event.touchPointID);
    if (it == touches_.end()) return;
    it->second->x = event.stageX;
    it->second->y = event.stageY;
}

void MapNavigation::onTouchEnd(TouchEvent& event) {
    const auto it = touches_.find(event.touchPointID);
    if (it == touches_.end()) return;
    it->second->active = false;
    touches_.erase(it);
    --touchesCount_;
    if (touchesCount_ == 1) {
        stopZoom();
    } else if (touchesCount_ == 0) {
        stopPan();
        startInertia();
    } else if (status_ == TouchStatus::TouchStatusZoom &&
               !(firstTouch_ && firstTouch_->active && secondTouch_ && secondTouch_->active)) {
        repairPinchPair();
        // The next frame compares the new pair with itself, not with the pair before.
        updateTransform();
    }
}

void MapNavigation::repairPinchPair() {
    if (firstTouch_ && !firstTouch_->active) firstTouch_ = nullptr;
    if (secondTouch_ && !secondTouch_->active) secondTouch_ = nullptr;
    if (!firstTouch_) firstTouch_ = anotherTouch(secondTouch_);
    if (!secondTouch_) secondTouch_ = anotherTouch(firstTouch_);
}

std::shared_ptr<Touch> MapNavigation::anotherTouch(const std::shared_ptr<Touch>& besides) const {
    for (const auto& [id, touch] : touches_) {
        if (touch != besides) return touch;
    }
    return nullptr;
}

// ---- pan ----

void MapNavigation::startPan() {
    if (status_ == TouchStatus::TouchStatusPan) return;
    status_ = TouchStatus::TouchStatusPan;
    const Point pointer = panPointer();
    oldX_ = pointer.x;
    oldY_ = pointer.y;
    map_->getMapSprite().setMouseChildren(false);
    map_->animateMove(0, 0, true, false);
    listeners_.add(*this, EventType::EnterFrame, this, &MapNavigation::doPanFrame);
    listeners_.add(*map_, EventType::TouchRollOut, this, &MapNavigation::onTouchEnd);
}

void MapNavigation::doPanFrame(Event&) {
    const Point pointer = panPointer();
    panStep(pointer, oldX_, oldY_);
}

void MapNavigation::stopPan() {
    if (status_ != TouchStatus::TouchStatusPan) return;
    status_ = TouchStatus::TouchStatusNone;
    map_->getMapSprite().setMouseChildren(true);
    // Fingers still down means a pinch follows: the move ends. The last finger up leaves it open
    // for the glide.
    map_->animateMove(0, 0, false, touchesCount_ > 0);
    listeners_.remove(*this, EventType::EnterFrame, this, &MapNavigation::doPanFrame);
    listeners_.remove(*map_, EventType::TouchRollOut, this, &MapNavigation::onTouchEnd);
}

Point MapNavigation::panPointer() const {
    if (firstTouch_) return globalToLocal(Point{firstTouch_->x, firstTouch_->y});
    return Point{getMouseX(), getMouseY()};
}

void MapNavigation::panStep(Point pointer, double& lastX, double& lastY) {
    const double dx = pointer.x - lastX;
    const double dy = pointer.y - lastY;
    lastX = pointer.x;
    lastY = pointer.y;
    if (dx == 0 && dy == 0) {
        speedX_ *= HOLD_DECAY;
        speedY_ *= HOLD_DECAY;
    } else {
        speedX_ = (speedX_ + dx) * SPEED_BLEND;
        speedY_ = (speedY_ + dy) * SPEED_BLEND;
    }
    map_->animateMove(dx, dy, false, false);
}

// ---- pinch ----

void MapNavigation::startZoom() {
    if (status_ == TouchStatus::TouchStatusZoom) return;
    updateTransform();
    status_ = TouchStatus::TouchStatusZoom;
    map_->animateZoom(map_->getScreenCenter(), 0, true, false);
    listeners_.add(*this, EventType::EnterFrame, this, &MapNavigation::doZoomFrame);
}

void MapNavigation::updateTransform() {
    oldScale_ = newScale_;
    newScale_ = firstTouch_ && secondTouch_
                    ? std::hypot(secondTouch_->x - firstTouch_->x, secondTouch_->y - firstTouch_->y)
                    : 0;
}

void MapNavigation::doZoomFrame(Event&) {
    updateTransform();
    // Fingers on one pixel, before or now, give no finite ratio: such a frame zooms nothing.
    if (!(oldScale_ > 0) || !(newScale_ > 0)) return;
    const double ratio = newScale_ / oldScale_;
    if (ratio == 1) return;
    const double delta = std::log(ratio) / std::log(map_->getSpace().getFactor());
    if (std::isfinite(delta)) map_->animateZoom(map_->getScreenCenter(), delta, false, false);
}

void MapNavigation::stopZoom() {
    if (status_ != TouchStatus::TouchStatusZoom) return;
    status_ = TouchStatus::TouchStatusNone;
    map_->animateZoom(map_->getScreenCenter(), 0, false, true);
    listeners_.remove(*this, EventType::EnterFrame, this, &MapNavigation::doZoomFrame);
}

// ---- glide ----

void MapNavigation::startInertia() {
    if (status_ == TouchStatus::TouchStatusInertia) return;
    status_ = TouchStatus::TouchStatusInertia;
    boundSpeed();
    // Usually the move of the pan or drag is still open and this only continues it; after a
    // pinch it was ended, and the glide begins a move of its own so the layers follow it and
    // are refreshed when it stops.
    map_->animateMove(0, 0, true, false);
    listeners_.add(*this, EventType::EnterFrame, this, &MapNavigation::doInertia);
}

void MapNavigation::boundSpeed() {
    speedX_ = std::fmax(-MAX_SPEED, std::fmin(MAX_SPEED, speedX_));
    speedY_ = std::fmax(-MAX_SPEED, std::fmin(MAX_SPEED, speedY_));
}

void MapNavigation::doInertia(Event&) {
    // Whole pixels, truncated toward zero.
    speedX_ = std::trunc(speedX_ * INERTIA_DECAY);
    speedY_ = std::trunc(speedY_ * INERTIA_DECAY);
    if (speedX_ * speedX_ + speedY_ * speedY_ < INERTIA_MIN_SPEED * INERTIA_MIN_SPEED) {
        stopInertia();
        return;
    }
    map_->animateMove(speedX_, speedY_, false, false);
}

void MapNavigation::stopInertia() {
    if (status_ != TouchStatus::TouchStatusInertia) return;
    status_ = TouchStatus::TouchStatusNone;
    speedX_ = 0;
    speedY_ = 0;
    map_->animateMove(0, 0, false, true);
    listeners_.remove(*this, EventType::EnterFrame, this, &MapNavigation::doInertia);
}

// ---- mouse ----

void MapNavigation::onMouseDown(MouseEvent& event) {
    stopInertia();
    Stage* stage = map_->getStage();
    if (event.modifiers.any() || !stage) return;
    newX_ = getMouseX();
    newY_ = getMouseY();
    map_->animateMove(0, 0, true, false);
    mouseDragging_ = true;
    map_->getMapSprite().setMouseChildren(true);
    listeners_.add(*stage, EventType::MouseUp, this, &MapNavigation::onMouseUp);
    listeners_.add(*this, EventType::EnterFrame, this, &MapNavigation::onFrameToMove);
}

void MapNavigation::onFrameToMove(Event&) { panStep(Point{getMouseX(), getMouseY()}, newX_, newY_); }

void MapNavigation::onMouseUp(MouseEvent&) {
    mouseDragging_ = false;
    startInertia();
    if (Stage* stage = map_->getStage()) listeners_.remove(*stage, EventType::MouseUp, this, &MapNavigation::onMouseUp);
    listeners_.remove(*this, EventType::EnterFrame, this, &MapNavigation::onFrameToMove);
}

void MapNavigation::onMouseWheel(MouseEvent& event) {
    stopInertia();
    // A turn of less than a notch arrives as 0 and zooms nothing.
    if (event.modifiers.any() || event.delta == 0) return;
    map_->zoomBy(Point{event.stageX, event.stageY}, event.delta > 0 ? 1 : -1);
}

}  // namespace vqmap

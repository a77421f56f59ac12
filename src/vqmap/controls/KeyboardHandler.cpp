/*
 * Turns key presses on the stage into animated map moves, zoom steps and a return home. The stage
 * is looked up once, on joining the map, so the map must already be on it for keys to be heard.
 */
#include "vqmap/controls/KeyboardHandler.hpp"

#include <algorithm>

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/KeyboardEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {

KeyboardHandler::~KeyboardHandler() = default;

void KeyboardHandler::setHome(double x, double y, double level) {
    homeX_ = x;
    homeY_ = y;
    homeLevel_ = level;
    homeSet_ = true;
}

void KeyboardHandler::onIniitalize() {
    // homeSet_ stays false here, so a control that joins again without setHome takes the view of
    // that moment as its new home.
    if (!homeSet_) {
        homeX_ = map_->getCenterX();
        homeY_ = map_->getCenterY();
        homeLevel_ = map_->getCurrentLevel();
    }
    if (Stage* stage = map_->getStage()) listeners_.add(*stage, EventType::KeyDown, this, &KeyboardHandler::onKeyDown);
}

void KeyboardHandler::onRemove() { listeners_.removeAll(); }

void KeyboardHandler::onKeyDown(KeyboardEvent& event) {
    // Shift is not tested, so shifted keys still act.
    if (event.modifiers.ctrl || event.modifiers.alt) return;
    // The shorter span sets the step for both axes: spans of 800 and 600 give 0.25 * 600 = 150,
    // whether the pan is sideways or up and down.
    const double step = PAN_SHARE * std::min(map_->getSpanX(), map_->getSpanY());
    switch (event.key) {
        // The map's content moves against the way the user looks.
        case Key::Left:
            map_->moveBy(step, 0);
            break;
        case Key::Right:
            map_->moveBy(-step, 0);
            break;
        case Key::Up:
            map_->moveBy(0, step);
            break;
        case Key::Down:
            map_->moveBy(0, -step);
            break;
        case Key::Plus:
            stepper_.step(*map_, map_->getScreenCenter(), +1);
            break;
        case Key::Minus:
            stepper_.step(*map_, map_->getScreenCenter(), -1);
            break;
        case Key::Home:
            map_->animateToCenter(homeX_, homeY_, homeLevel_);
            break;
    }
}

}  // namespace vqmap

#include "vqmap/commands/draw/DrawEnvelope.hpp"

#include <utility>

#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"

namespace vqmap {
namespace {

// Stops an event at the map: at the target the map's other listeners (the controls) must not run.
void hold(Event& event) {
    if (event.getEventPhase() == EventPhase::AtTarget) {
        event.stopImmediatePropagation();
    } else {
        event.stopPropagation();
    }
}

}  // namespace

DrawEnvelope::DrawEnvelope(std::shared_ptr<FeatureLayer> layer) : AbstractDraw(std::move(layer)) {}

// A sketch destroyed while it runs must leave no listener on a map that lives on.
DrawEnvelope::~DrawEnvelope() { detachFromMap(); }

void DrawEnvelope::startDraw() {
    envelope_.reset();
    map_->freeze();
    for (const bool capture : {true, false}) {
        const int priority = capture ? 0 : PRESS_PRIORITY;
        pressListeners_.add(*map_, EventType::MouseDown, this, &DrawEnvelope::onMouseDown, capture, priority);
        pressListeners_.add(*map_, EventType::TouchBegin, this, &DrawEnvelope::onTouchBegin, capture, priority);
    }
    attached_ = true;
}

// The stage's listeners go with the others the base removes after this.
void DrawEnvelope::stopDraw() { detachFromMap(); }

void DrawEnvelope::detachFromMap() {
    if (!attached_) return;
    attached_ = false;
    pressListeners_.removeAll();
    if (Map* map = liveMap()) map->defreeze();
}

void DrawEnvelope::onMouseDown(MouseEvent& event) {
    hold(event);
    if (envelope_) return;
    const Coord c = map_->inverse(event.stageX, event.stageY);
    envelope_ = std::make_shared<Envelope>(c, c);
    makeFeature(envelope_);
    if (Stage* stage = map_->getStage()) {
        listeners_.add(*stage, EventType::MouseMove, this, &DrawEnvelope::onMouseMove);
        listeners_.add(*stage, EventType::MouseUp, this, &DrawEnvelope::onMouseUp);
    }
    markDirty();
}

void DrawEnvelope::onMouseMove(MouseEvent& event) {
    markDirty();
    const Coord c = map_->inverse(event.stageX, event.stageY);
    envelope_->setEndX(c.x);
    envelope_->setEndY(c.y);
}

// The ending removes the stage's listeners, on whichever stage they were added.
void DrawEnvelope::onMouseUp(MouseEvent&) { success(); }

void DrawEnvelope::onTouchBegin(TouchEvent& event) { hold(event); }

}  // namespace vqmap

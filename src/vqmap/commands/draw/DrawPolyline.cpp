/*
 * Turns map taps into nodes of polyline_, which a subclass can replace with a ring through
 * initFeature and addNode. The handlers edit the geometry and mark it dirty, and the base redraws
 * it on a later frame. startDraw and detachFromMap bracket a run and share attached_ and the saved
 * switches.
 */
#include "vqmap/commands/draw/DrawPolyline.hpp"

#include <utility>

#include "vqmap/geometries/LineString.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"

namespace vqmap {

DrawPolyline::DrawPolyline(std::shared_ptr<FeatureLayer> layer, bool useMouseMove)
    : AbstractDraw(std::move(layer)), useMouseMove_(useMouseMove) {}

// A sketch destroyed while it runs must leave no listener on a map that lives on.
DrawPolyline::~DrawPolyline() { detachFromMap(); }

void DrawPolyline::startDraw() {
    progressing_ = false;
    initFeature();
    // Both switches are read before they are overwritten, because detachFromMap writes these
    // values back.
    savedMouseChildren_ = map_->isMouseChildren();
    savedDoubleClick_ = map_->isDoubleClickEnabled();
    map_->setMouseChildren(false);
    map_->setDoubleClickEnabled(true);
    tapListeners_.add(*map_, map_->onTap, this, &DrawPolyline::onTap);
    tapListeners_.add(*map_, map_->onDoubleTap, this, &DrawPolyline::onDoubleTap);
    if (useMouseMove_) listeners_.add(*map_, EventType::MouseMove, this, &DrawPolyline::onMouseMove);
    attached_ = true;
}

// The pointer-move listener goes with the others the base removes after this.
void DrawPolyline::stopDraw() { detachFromMap(); }

void DrawPolyline::detachFromMap() {
    if (!attached_) return;
    // Cleared first, so the destructor's call after a finished run returns early and cannot put
    // old switch values over newer ones.
    attached_ = false;
    tapListeners_.removeAll();
    Map* map = liveMap();
    if (map == nullptr) return;
    map->setMouseChildren(savedMouseChildren_);
    map->setDoubleClickEnabled(savedDoubleClick_);
}

void DrawPolyline::initFeature() {
    polyline_ = std::make_shared<LineString>();
    makeFeature(polyline_);
}

void DrawPolyline::addNode(const Coord& coord) { polyline_->addNode(coord); }

void DrawPolyline::onTap(Point, Coord coord) {
    markDirty();
    progressing_ = true;
    // One tap on an empty line gives 2 nodes, a second tap 3.
    if (polyline_->getNodeCount() == 0) addNode(coord);
    addNode(coord);
}

void DrawPolyline::onMouseMove(MouseEvent& event) {
    if (!progressing_ || polyline_->getNodeCount() == 0) return;
    markDirty();
    // After one tap this moves node 1, so node 0 stays fixed.
    polyline_->setNode(polyline_->getNodeCount() - 1, map_->inverse(event.stageX, event.stageY));
}

void DrawPolyline::onDoubleTap(Point, Coord) {
    markDirty();
    progressing_ = false;
    success();
}

}  // namespace vqmap

/*
 * Runs a per-frame read-out between the map's roll-over and roll-out. Both events go through
 * tracking_, which pairs each adding of the frame listener with one removal, so a repeated
 * roll-over or roll-out changes nothing.
 */
#include "vqmap/controls/CoordTracker.hpp"

#include <string>

#include "vqmap/display/Tooltip.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

CoordTracker::CoordTracker(bool showTip) : showTip_(showTip), tooltip_(std::make_shared<Tooltip>()) {
    addChild(tooltip_);
}

CoordTracker::~CoordTracker() = default;

void CoordTracker::onIniitalize() {
    listeners_.add(*map_, EventType::RollOver, this, &CoordTracker::onRollOver);
    listeners_.add(*map_, EventType::RollOut, this, &CoordTracker::onRollOut);
}

// stopTracking has to run as well as removeAll: with only the listeners gone, tracking_ would stay
// true and, after the control joined a map again, onRollOver would return early and never restart
// the read-out.
void CoordTracker::onRemove() {
    stopTracking();
    listeners_.removeAll();
}

void CoordTracker::onRollOver(MouseEvent&) {
    if (tracking_) return;
    tracking_ = true;
    if (showTip_) tooltip_->show();
    listeners_.add(*this, EventType::EnterFrame, this, &CoordTracker::onFrameForMove);
}

void CoordTracker::onRollOut(MouseEvent&) { stopTracking(); }

void CoordTracker::stopTracking() {
    if (!tracking_) return;
    tracking_ = false;
    if (showTip_) tooltip_->hide();
    listeners_.remove(*this, EventType::EnterFrame, this, &CoordTracker::onFrameForMove);
}

void CoordTracker::onFrameForMove(Event&) {
    const Stage* stage = map_->getStage();
    // Off the stage there is no pointer position, so the frame passes without a dispatch and the
    // tip keeps its last text.
    if (!stage) return;
    const Point p{stage->getMouseX(), stage->getMouseY()};
    const Coord c = map_->inverse(p.x, p.y);
    if (showTip_) tooltip_->setText("(" + formatNumber(c.x) + "," + formatNumber(c.y) + ")");
    onTracked.dispatch(p, c);
}

}  // namespace vqmap
